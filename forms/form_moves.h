#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mb {

// The fields of a form as the navigator sees them: sequences indexed by field number, element 0
// unused, each holding at least field_count + 1 elements.
struct FormLayout {
  int field_count = 0;
  std::span<const int16_t> rows;
  std::span<const int16_t> cols;
  std::span<const std::string> masks;
};

// True when the field can be visited: row and column at least 1 and a mask with a position that
// is not a fixed blank.
bool IsPlaced(const FormLayout& form, int field);

// The rows a form's placed fields span; top 500 and bottom 0 stand for no placed field.
struct RowRange {
  int top = 500;
  int bottom = 0;
};

// The smallest and the largest row of the placed fields.
RowRange PlacedRowRange(const FormLayout& form);

// The next placed field from `field` by `step` (+1 or -1), wrapping from the last field to the
// first and back; `field` itself when no other field is placed.
int StepToPlacedField(const FormLayout& form, int field, int step);

// The field of row `row` for a move from `current`: the first whose column lies within the
// current field's columns, else the one whose column is nearest the current field's column (the
// lowest number on a tie); `current` when the row holds no placed field.
int FindFieldInRow(const FormLayout& form, int current, int row);

// The field Up (step -1) or Down (step +1) leads to from `current`: the nearest row with a placed
// field is searched; `current` when there is none beyond the top or bottom row.
int FieldInNextRow(const FormLayout& form, RowRange range, int current, int step);

// PgUp's field: the leftmost placed field of the top row (lowest number on a tie); `current` when
// none is placed.
int FirstFieldOfTopRow(const FormLayout& form, RowRange range, int current);

// PgDn's field: the rightmost placed field of the bottom row (lowest number on a tie); `current`
// when none is placed.
int LastFieldOfBottomRow(const FormLayout& form, RowRange range, int current);

}  // namespace mb
