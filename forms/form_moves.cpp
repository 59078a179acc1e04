/*
 * Chooses the field a full-screen form goes to next: by number with wrapping, to a neighbouring
 * row, or to the first or last field of the form's outer rows. The moves keep no state, share
 * IsPlaced as their test and give back the current field when they find no other. The row range
 * comes from PlacedRowRange and is handed to the moves that need it.
 */
#include "forms/form_moves.h"

#include <cstdlib>

#include "forms/field_buffer.h"

namespace mb {

namespace {

constexpr int kNoDistance = 500;

size_t Index(int field) {
  return static_cast<size_t>(field);
}

}  // namespace

bool IsPlaced(const FormLayout& form, int field) {
  // Tested before the sequences are indexed, so element 0 and numbers past field_count are refused
  // unread.
  if (field < 1 || field > form.field_count) {
    return false;
  }
  return form.rows[Index(field)] >= 1 && form.cols[Index(field)] >= 1 &&
         HasEditablePosition(form.masks[Index(field)]);
}

RowRange PlacedRowRange(const FormLayout& form) {
  RowRange range;
  for (int i = 1; i <= form.field_count; ++i) {
    if (IsPlaced(form, i)) {
      const int row = form.rows[Index(i)];
      if (row < range.top) {
        range.top = row;
      }
      if (row > range.bottom) {
        range.bottom = row;
      }
    }
  }
  return range;
}

int StepToPlacedField(const FormLayout& form, int field, int step) {
  int next = field;
  // A wrap that lands on a field without a place goes on to the nearest placed one; after a full
  // round every field has been tried once.
  for (int tries = 0; tries < form.field_count; ++tries) {
    next += step;
    if (next > form.field_count) {
      next = 1;
    } else if (next < 1) {
      next = form.field_count;
    }
    if (IsPlaced(form, next)) {
      return next;
    }
  }
  return field;
}

int FindFieldInRow(const FormLayout& form, int current, int row) {
  const int left = form.cols[Index(current)];
  // A field at column 17 with a three-character mask spans 17 to 19. In a row with columns 6, 11,
  // 16 and 21 none falls inside, so the distances 11, 6, 1 and 4 pick column 16.
  const int right = left + static_cast<int>(form.masks[Index(current)].size()) - 1;
  int best = current;
  int best_distance = kNoDistance;
  for (int i = 1; i <= form.field_count; ++i) {
    if (form.rows[Index(i)] != row || !IsPlaced(form, i)) {
      continue;
    }
    const int col = form.cols[Index(i)];
    if (col >= left && col <= right) {
      return i;
    }
    const int distance = std::abs(col - left);
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

int FieldInNextRow(const FormLayout& form, RowRange range, int current, int step) {
  for (int row = form.rows[Index(current)] + step; row >= range.top && row <= range.bottom;
       row += step) {
    const int found = FindFieldInRow(form, current, row);
    // Getting the current field back means this row has no placed field, so the search goes one
    // row further.
    if (found != current) {
      return found;
    }
  }
  return current;
}

int FirstFieldOfTopRow(const FormLayout& form, RowRange range, int current) {
  int best = current;
  // Placed columns start at 1, so 0 can mark that no field has been taken yet.
  int best_col = 0;
  for (int i = 1; i <= form.field_count; ++i) {
    if (IsPlaced(form, i) && form.rows[Index(i)] == range.top &&
        (best_col == 0 || form.cols[Index(i)] < best_col)) {
      best = i;
      best_col = form.cols[Index(i)];
    }
  }
  return best;
}

int LastFieldOfBottomRow(const FormLayout& form, RowRange range, int current) {
  int best = current;
  int best_col = 0;
  for (int i = 1; i <= form.field_count; ++i) {
    if (IsPlaced(form, i) && form.rows[Index(i)] == range.bottom &&
        form.cols[Index(i)] > best_col) {
      best = i;
      best_col = form.cols[Index(i)];
    }
  }
  return best;
}

}  // namespace mb
