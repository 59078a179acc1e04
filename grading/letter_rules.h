#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "grading/grade_record.h"
#include "grading/record_numbers.h"

namespace mb {

// The twelve letter grades in the order of the cut-offs, fields 91 to 102.
inline constexpr std::array<std::string_view, 12> kLetterGrades = {
    "A ", "A-", "B+", "B ", "B-", "C+", "C ", "C-", "D+", "D ", "D-", "F "};

// The adjusted final average F' (F plus field 90, rounded half to even, saturated).
int16_t AdjustedAverage(int16_t final_average, const GradeRecord& record);
int16_t AdjustedAverage(int16_t final_average, const RecordNumbers& numbers);

// Whether test k (1 to 12) of the letter holds for `adjusted`: at or above cut-off k and, past
// the first, below cut-off k - 1. Each test stands alone, so cut-offs out of order can let
// several hold.
bool LetterQualifies(int k, double adjusted, const GradeRecord& record);

// The letter that stays visible after the twelve tests ("A " to "F "), or empty when none holds.
std::string LetterGrade(int16_t adjusted_average, const GradeRecord& record);

// The index (0 to 11) in kLetterGrades of the letter LetterGrade gives, or -1 for none.
int LetterGradeIndex(int16_t adjusted_average, const RecordNumbers& numbers);

}  // namespace mb
