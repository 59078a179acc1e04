#include "forms/form_navigator.h"

#include <algorithm>

#include "forms/console_helpers.h"
#include "forms/exit_keys.h"
#include "forms/field_editor.h"
#include "forms/form_moves.h"
#include "platform/pc/console.h"

namespace mb {

namespace {

size_t Index(int field) {
  return static_cast<size_t>(field);
}

// Edits one field where it stands and stores the edited copy back, whatever the exit key.
void VisitField(const FormLayout& form, std::span<std::string> values, int field,
                const CursorShapes& shapes, int16_t& cursor, KeyString& exit_key) {
  SetCursorPosition(form.rows[Index(field)], form.cols[Index(field)]);
  std::string value = values[Index(field)];
  const std::string mask = form.masks[Index(field)];
  STRINP(value, mask, cursor, shapes, exit_key);
  values[Index(field)] = value;
}

}  // namespace

void FSINPUT(int16_t field_count, std::span<std::string> values, std::span<const int16_t> rows,
             std::span<const int16_t> cols, std::span<const std::string> masks,
             int16_t& current_field, int16_t& cursor, KeyString& exit_key) {
  exit_key.clear();
  // Sequences shorter than the count claims are never read past their end.
  const size_t shortest = std::min({values.size(), rows.size(), cols.size(), masks.size()});
  const int usable_count = std::clamp(static_cast<int>(field_count), 0,
                                      shortest == 0 ? 0 : static_cast<int>(shortest) - 1);
  const FormLayout form{usable_count, rows, cols, masks};

  const CursorShapes shapes = CRSRINIT();
  const RowRange range = PlacedRowRange(form);
  if (range.bottom == 0) {
    return;
  }
  // One step back and a move by step: the given field if it is placed, else the next placed one,
  // and a start outside the form wraps as Enter and Esc do.
  const int start = current_field == 0 ? 1 : current_field;
  int current = StepToPlacedField(form, start - 1, +1);
  cursor = 1;

  while (true) {
    const int before = current;
    VisitField(form, values, current, shapes, cursor, exit_key);
    current_field = static_cast<int16_t>(current);
    if (exit_key.empty() || StopRequested()) {
      exit_key.clear();
      return;
    }
    const int number = ExitKeyNumber(exit_key);
    if (number == kExitEsc) {
      current = StepToPlacedField(form, current, -1);
    } else if (number == kExitUp) {
      current = FieldInNextRow(form, range, current, -1);
    } else if (number == kExitDown) {
      current = FieldInNextRow(form, range, current, +1);
    } else if (number == kExitPgUp) {
      current = FirstFieldOfTopRow(form, range, current);
    } else if (number == kExitPgDn) {
      current = LastFieldOfBottomRow(form, range, current);
    } else if (IsFunctionExitKey(exit_key)) {
      return;
    } else {
      current = StepToPlacedField(form, current, +1);
    }
    if (current != before || number == kExitEnter || number == kExitEsc) {
      cursor = 1;
    }
  }
}

}  // namespace mb
