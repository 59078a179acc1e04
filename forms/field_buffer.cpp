/*
 * Edits one form field held as text, a mask of the same length and a 1-based cursor.
 * OpenFieldBuffer brings text and mask to one length, and the editing functions keep that length
 * by moving characters within a run of equal mask characters. The direction field remembers which
 * way the cursor last went, so that SkipFixedBlanks passes over fixed positions the same way.
 * FinishedText turns the buffer back into a plain value.
 */
#include "forms/field_buffer.h"

#include <algorithm>

#include "forms/field_editor.h"
#include "forms/field_mask.h"

namespace mb {

namespace {

// The positions from p rightwards sharing the mask character at p.
int RunLength(const FieldBuffer& buffer, int position) {
  // The position must lie within the field; the run counts from there, not from where the same
  // mask characters began.
  const uint8_t code = MaskAt(buffer, position);
  int length = 1;
  while (position + length <= FieldLength(buffer) && MaskAt(buffer, position + length) == code) {
    ++length;
  }
  return length;
}

// The nearest editable position from `from` (inclusive) by `step`, or 0 when there is none.
int NearestEditable(const FieldBuffer& buffer, int from, int step) {
  for (int p = from; p >= 1 && p <= FieldLength(buffer); p += step) {
    if (!IsFixedBlank(MaskAt(buffer, p))) {
      return p;
    }
  }
  return 0;
}

}  // namespace

bool HasEditablePosition(const std::string& mask) {
  return std::any_of(mask.begin(), mask.end(),
                     [](char c) { return !IsFixedBlank(static_cast<uint8_t>(c)); });
}

FieldBuffer OpenFieldBuffer(const std::string& value, const std::string& mask, int cursor) {
  FieldBuffer buffer;
  buffer.text = value;
  buffer.mask = mask;
  if (buffer.text.size() < buffer.mask.size()) {
    buffer.text.resize(buffer.mask.size(), static_cast<char>(kFillCharacter));
  } else {
    // A value from a record file written elsewhere may outgrow its mask: it stays whole and the
    // extra positions take any character.
    buffer.mask.resize(buffer.text.size(), '?');
  }
  const bool blank = std::all_of(buffer.text.begin(), buffer.text.end(),
                                 [](char c) { return IsBlankCharacter(static_cast<uint8_t>(c)); });
  // A value of blanks alone becomes all fill characters; blanks in a value with other text stay as
  // they are.
  if (blank) {
    std::fill(buffer.text.begin(), buffer.text.end(), static_cast<char>(kFillCharacter));
  }
  // A cursor outside the field goes to the start, unlike in ClampCursor: 9 in a field of 5 becomes
  // 1 here and 5 there.
  buffer.cursor = (cursor < 1 || cursor > FieldLength(buffer)) ? 1 : cursor;
  return buffer;
}

bool ClampCursor(FieldBuffer& buffer) {
  const int clamped = std::clamp(buffer.cursor, 1, FieldLength(buffer));
  const bool moved = clamped != buffer.cursor;
  buffer.cursor = clamped;
  return moved;
}

void SkipFixedBlanks(FieldBuffer& buffer) {
  // The mask is read at the cursor next, so the cursor must be in range first.
  ClampCursor(buffer);
  if (!IsFixedBlank(MaskAt(buffer, buffer.cursor))) {
    return;
  }
  // Onwards first; only a field whose end is blank in that direction sends the cursor back, and
  // the direction turns as it does.
  int found = NearestEditable(buffer, buffer.cursor, buffer.direction);
  if (found == 0) {
    buffer.direction = -buffer.direction;
    found = NearestEditable(buffer, buffer.cursor, buffer.direction);
  }
  // With no editable position either way, the cursor stays where it is and the direction stays
  // turned.
  if (found != 0) {
    buffer.cursor = found;
  }
}

bool TypeKey(FieldBuffer& buffer, uint8_t key) {
  const int p = buffer.cursor;
  // The mask decides whether the key fits and which character is stored, which may differ from the
  // key. A refused key changes nothing.
  const std::optional<uint8_t> stored = AcceptKey(MaskAt(buffer, p), key);
  if (!stored) {
    return false;
  }
  const int length = FieldLength(buffer);
  if (buffer.insert && p < length) {
    // In a run covering "ABCD", typing X at position 2 shifts B and C right and gives "AXBC".
    const int run = RunLength(buffer, p);
    auto first = buffer.text.begin() + (p - 1);
    // The last character of the run drops out; nothing beyond the run moves.
    std::move_backward(first, first + (run - 1), first + run);
  }
  buffer.text[static_cast<size_t>(p - 1)] = static_cast<char>(*stored);
  // At the last position the cursor stays, so a further key overwrites that character.
  if (p < length) {
    buffer.cursor = p + 1;
  }
  return true;
}

void DeleteAtCursor(FieldBuffer& buffer) {
  const int p = buffer.cursor;
  const int run = RunLength(buffer, p);
  auto first = buffer.text.begin() + (p - 1);
  // The rest of the run closes up and its last position gets the fill character: "ABCD" with the
  // cursor at 2 becomes "ACD" and a fill. Text beyond the run stays in place.
  std::move(first + 1, first + run, first);
  buffer.text[static_cast<size_t>(p + run - 2)] = static_cast<char>(kFillCharacter);
}

bool DeleteLeft(FieldBuffer& buffer) {
  // The search starts left of the cursor and steps over fixed blanks. At position 1 it finds
  // nothing, and the buffer is left unchanged.
  const int target = NearestEditable(buffer, buffer.cursor - 1, -1);
  if (target == 0) {
    return false;
  }
  buffer.cursor = target;
  buffer.direction = -1;
  DeleteAtCursor(buffer);
  return true;
}

bool MoveToTextEnd(FieldBuffer& buffer) {
  const int length = FieldLength(buffer);
  buffer.direction = -1;
  int p = length;
  while (p > 1 && IsBlankCharacter(CharAt(buffer, p))) {
    --p;
  }
  // The loop stops at 1 without testing it, so this tells a blank field from one with a single
  // character.
  if (p == 1 && IsBlankCharacter(CharAt(buffer, 1))) {
    buffer.cursor = 1;
    return false;
  }
  // Two characters followed by three blanks put the cursor at 3; a full field keeps it on its last
  // position.
  buffer.cursor = p < length ? p + 1 : length;
  return true;
}

void ClearToEnd(FieldBuffer& buffer) {
  for (int p = buffer.cursor; p <= FieldLength(buffer); ++p) {
    // Fixed positions keep their character, and the cursor does not move.
    if (!IsFixedBlank(MaskAt(buffer, p))) {
      buffer.text[static_cast<size_t>(p - 1)] = static_cast<char>(kFillCharacter);
    }
  }
}

int FirstBlankRequired(const FieldBuffer& buffer) {
  for (int p = 1; p <= FieldLength(buffer); ++p) {
    if (IsRequired(MaskAt(buffer, p)) && IsBlankCharacter(CharAt(buffer, p))) {
      return p;
    }
  }
  return 0;
}

std::string FinishedText(const FieldBuffer& buffer) {
  std::string result = buffer.text;
  const auto last = std::find_if(result.rbegin(), result.rend(),
                                 [](char c) { return !IsBlankCharacter(static_cast<uint8_t>(c)); });
  // The reverse iterator's base is just past the last character that is not blank. For a field of
  // blanks it is the beginning, so the result is empty.
  result.erase(last.base(), result.end());
  // Fill characters left inside the text become spaces: "A", fill, "B" gives "A B".
  std::replace(result.begin(), result.end(), static_cast<char>(kFillCharacter), ' ');
  return result;
}

}  // namespace mb
