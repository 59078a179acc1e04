#pragma once

#include <cstdint>
#include <string>

#include "app/grade_record.h"

namespace mb {

// The adjusted final average F' (F plus field 90, rounded half to even, saturated).
int16_t AdjustedAverage(int16_t final_average, const GradeRecord& record);

// The letter that stays visible after the twelve tests ("A " to "F "), or empty when none holds.
std::string LetterGrade(int16_t adjusted_average, const GradeRecord& record);

// Writes F plus field 90 at row 3, column 67 and each qualifying letter at row 3, column 52.
void ShowFinalGrade(int16_t final_average, const GradeRecord& record);

}  // namespace mb
