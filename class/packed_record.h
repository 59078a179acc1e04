#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "grading/grade_record.h"
#include "grading/record_numbers.h"

namespace mb {

// The 102 values of a record in one block of bytes, as the marks sheet keeps a whole class: a
// few hundred bytes a student where a GradeRecord takes over three thousand.
struct PackedRecord {
  std::string bytes;                              // the values one after another
  std::array<uint32_t, kFieldCount + 2> start{};  // value f is bytes[start[f], start[f + 1])

  bool operator==(const PackedRecord&) const = default;
};

PackedRecord PackRecord(const GradeRecord& record);
PackedRecord PackRecord(const RecordTexts& texts);
GradeRecord UnpackRecord(const PackedRecord& packed);

// Value `field` (1 to 102).
std::string_view PackedValue(const PackedRecord& packed, int field);

// Replaces value `field` (1 to 102) with `text`.
void SetPackedValue(PackedRecord& packed, int field, std::string_view text);

}  // namespace mb
