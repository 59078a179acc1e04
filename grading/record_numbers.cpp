/*
 * Parses a record's texts into one number and one filled flag per field, so that the rules need
 * not go back to the strings.
 */
#include "grading/record_numbers.h"

#include "grading/field_number.h"
#include "grading/field_numbers.h"

namespace mb {

void ReadRecordNumbers(const RecordTexts& texts, RecordNumbers& numbers) {
  // The target may be reused: entries from 1 up are overwritten below, while number[0] keeps its
  // old content.
  numbers.filled.reset();
  for (int field = 1; field <= kFieldCount; ++field) {
    const std::string_view text = texts[static_cast<size_t>(field)];
    numbers.filled[static_cast<size_t>(field)] = !text.empty();
    numbers.number[static_cast<size_t>(field)] = text.empty() ? 0.0 : FieldNumber(text);
  }
  numbers.custom = texts[field::kPeriod1Text] == "Custom";
}

// The views stay valid only while the record lives and its strings are unchanged.
RecordTexts TextsOf(const GradeRecord& record) {
  RecordTexts texts;
  for (size_t field = 0; field < texts.size(); ++field) {
    texts[field] = record.value[field];
  }
  return texts;
}

RecordNumbers NumbersOf(const GradeRecord& record) {
  RecordNumbers numbers;
  ReadRecordNumbers(TextsOf(record), numbers);
  return numbers;
}

}  // namespace mb
