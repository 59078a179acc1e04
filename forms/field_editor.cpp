#include "forms/field_editor.h"

#include <algorithm>

#include "forms/exit_keys.h"
#include "forms/field_buffer.h"
#include "forms/word_moves.h"
#include "platform/pc/console.h"

namespace mb {

namespace {

// One edit on the screen: the buffer and where the field stands.
struct FieldEdit {
  FieldBuffer buffer;
  int row = 1;
  int col = 1;
  CursorShapes shapes;
};

// What a key asks for once it has acted.
enum class After { kCheckRedrawPlace, kRedrawPlace, kPlace };

void Redraw(const FieldEdit& edit) {
  WriteTextAt(edit.row, edit.col, edit.buffer.text);
}

void Place(FieldEdit& edit) {
  SkipFixedBlanks(edit.buffer);
  // A field longer than the rest of its row is cut at column 80 and the cursor with it.
  const int shown_col = std::min(edit.col + edit.buffer.cursor - 1, kScreenCols);
  SetCursorPosition(edit.row, shown_col);
  if (edit.buffer.insert) {
    ShowCursor(edit.shapes.insert_start, edit.shapes.insert_stop);
  } else {
    ShowCursor(edit.shapes.overwrite_start, edit.shapes.overwrite_stop);
  }
}

After ActOnExtendedKey(FieldBuffer& buffer, uint8_t scan_code) {
  switch (scan_code) {
    case scan::kLeft:
      buffer.cursor -= 1;
      buffer.direction = -1;
      return After::kCheckRedrawPlace;
    case scan::kRight:
      buffer.cursor += 1;
      return After::kCheckRedrawPlace;
    case scan::kHome:
      buffer.cursor = 1;
      return After::kPlace;
    case scan::kEnd:
      return MoveToTextEnd(buffer) ? After::kRedrawPlace : After::kPlace;
    case scan::kIns:
      buffer.insert = !buffer.insert;
      return After::kPlace;
    case scan::kDel:
      DeleteAtCursor(buffer);
      return After::kRedrawPlace;
    case scan::kCtrlLeft:
      buffer.cursor = WordMove(buffer.text, buffer.cursor, -1);
      buffer.direction = -1;
      return After::kPlace;
    case scan::kCtrlRight:
      buffer.cursor = WordMove(buffer.text, buffer.cursor, +1);
      return After::kPlace;
    case scan::kCtrlEnd:
      ClearToEnd(buffer);
      return After::kRedrawPlace;
    default:
      ERRBUZZ();
      return After::kPlace;
  }
}

After ActOnKey(FieldBuffer& buffer, const KeyString& key) {
  if (IsExtendedKey(key)) {
    return ActOnExtendedKey(buffer, static_cast<uint8_t>(key[1]));
  }
  if (key.size() != 1) {
    ERRBUZZ();
    return After::kPlace;
  }
  const auto code = static_cast<uint8_t>(key[0]);
  if (code == kBackspaceCode) {
    if (!DeleteLeft(buffer)) {
      ERRBUZZ();
    }
    return After::kRedrawPlace;
  }
  if (code == kTabCode) {
    ERRBUZZ();
    return After::kPlace;
  }
  if (!TypeKey(buffer, code)) {
    ERRBUZZ();
  }
  return After::kRedrawPlace;
}

// Ends the edit if the field may be left: the finished text replaces the fill characters on
// screen. False when a required position is blank; the cursor then stands on it.
bool TryLeave(FieldEdit& edit, std::string& value) {
  const int blank_required = FirstBlankRequired(edit.buffer);
  if (blank_required != 0) {
    ERRBUZZ();
    edit.buffer.cursor = blank_required;
    Place(edit);
    return false;
  }
  std::string shown = FinishedText(edit.buffer);
  value = shown;
  shown.resize(edit.buffer.text.size(), ' ');
  WriteTextAt(edit.row, edit.col, shown);
  return true;
}

}  // namespace

void STRINP(std::string& value, const std::string& mask, int16_t& cursor,
            const CursorShapes& shapes, KeyString& exit_key) {
  const CursorPosition place = GetCursorPosition();
  exit_key.clear();
  // A mask of fixed blanks only has nowhere to put the cursor: it counts as no field at all.
  if (!HasEditablePosition(mask)) {
    return;
  }
  FieldEdit edit{OpenFieldBuffer(value, mask, cursor), place.row, place.col, shapes};
  Redraw(edit);
  Place(edit);
  while (true) {
    const KeyString key = WaitKey();
    HideCursor();
    cursor = static_cast<int16_t>(edit.buffer.cursor);
    if (key.empty()) {
      return;
    }
    if (ExitKeyNumber(key) != 0) {
      if (TryLeave(edit, value)) {
        exit_key = key;
        return;
      }
      continue;
    }
    edit.buffer.direction = +1;
    const After after = ActOnKey(edit.buffer, key);
    if (after == After::kCheckRedrawPlace && ClampCursor(edit.buffer)) {
      ERRBUZZ();
    }
    if (after != After::kPlace) {
      Redraw(edit);
    }
    Place(edit);
  }
}

}  // namespace mb
