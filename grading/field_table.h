#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "grading/grade_record.h"

namespace mb {

// Where one field stands on the form and its input mask.
struct FieldDef {
  int16_t row;
  int16_t column;
  const char* mask;
};

// The 102 fields of the form, indexed by field number (element 0 unused).
extern const std::array<FieldDef, kFieldCount + 1> FieldTable;

// The table as the three parallel sequences the form navigator takes (element 0 unused).
struct FieldColumns {
  std::array<int16_t, kFieldCount + 1> rows;
  std::array<int16_t, kFieldCount + 1> cols;
  std::array<std::string, kFieldCount + 1> masks;
};
const FieldColumns& FieldTableColumns();

}  // namespace mb
