#pragma once

#include <array>
#include <bitset>
#include <string_view>

#include "grading/grade_record.h"

namespace mb {

// The texts of a record's 102 values, by field number (texts[0] unused), wherever they are kept.
using RecordTexts = std::array<std::string_view, kFieldCount + 1>;

// What the grade rules read of a record, each value read once: its number (FieldNumber) and
// whether its text is empty, which is what tells a missing score from a present 0.
struct RecordNumbers {
  std::array<double, kFieldCount + 1> number{};
  std::bitset<kFieldCount + 1> filled;
  bool custom = false;  // field 86 is exactly "Custom"
};

// Reads the numbers of every value of `texts`.
void ReadRecordNumbers(const RecordTexts& texts, RecordNumbers& numbers);

// The numbers of a record's values.
RecordNumbers NumbersOf(const GradeRecord& record);

// The texts of a record's values, as views into `record`.
RecordTexts TextsOf(const GradeRecord& record);

}  // namespace mb
