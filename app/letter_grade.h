#pragma once

#include <cstdint>

#include "grading/grade_record.h"
#include "grading/letter_rules.h"

namespace mb {

// Writes F plus field 90 at row 3, column 67 and each qualifying letter at row 3, column 52.
void ShowFinalGrade(int16_t final_average, const GradeRecord& record);

}  // namespace mb
