#pragma once

#include <cstdint>
#include <string>

namespace mb {

// The working state of one field edit: the text and the mask at the same length L, the 1-based
// cursor, the insert flag and the direction in which the cursor skips fixed blanks.
struct FieldBuffer {
  std::string text;
  std::string mask;
  int cursor = 1;
  bool insert = false;
  int direction = +1;
};

// True when the mask has at least one position that is not a fixed blank.
bool HasEditablePosition(const std::string& mask);

// Sets up the working copy of `value` under `mask` (which must have an editable position): padded
// with fill characters, or the mask lengthened with "?"; a blank value shown as all fill
// characters; a cursor outside 1..L becomes 1; overwrite mode.
FieldBuffer OpenFieldBuffer(const std::string& value, const std::string& mask, int cursor);

// The field length L.
inline int FieldLength(const FieldBuffer& buffer) {
  return static_cast<int>(buffer.text.size());
}

// The mask code at a 1-based position, as an unsigned byte.
inline uint8_t MaskAt(const FieldBuffer& buffer, int position) {
  return static_cast<uint8_t>(buffer.mask[static_cast<size_t>(position - 1)]);
}
// The character of the working copy at a 1-based position, as an unsigned byte.
inline uint8_t CharAt(const FieldBuffer& buffer, int position) {
  return static_cast<uint8_t>(buffer.text[static_cast<size_t>(position - 1)]);
}

// Brings a cursor outside 1..L back to the nearer end; true when it had to.
bool ClampCursor(FieldBuffer& buffer);

// Moves the cursor off a fixed blank: onwards in the current direction, turning back at the end
// of the field. Never loops and never leaves 1..L.
void SkipFixedBlanks(FieldBuffer& buffer);

// Types `key` at the cursor as the mask allows, replacing or, in insert mode, inserting within the
// run at the cursor; the cursor then advances unless at L. False when the mask refuses the key.
bool TypeKey(FieldBuffer& buffer, uint8_t key);

// Deletes at the cursor within its run, the freed last position of the run becoming a fill
// character.
void DeleteAtCursor(FieldBuffer& buffer);

// Backspace: moves to the nearest editable position on the left and deletes there. False (and
// nothing changes) when there is none.
bool DeleteLeft(FieldBuffer& buffer);

// End: puts the cursor just after the last character that is not blank. False when the whole
// field is blank (the cursor is then at 1 and the field needs no redraw).
bool MoveToTextEnd(FieldBuffer& buffer);

// Ctrl-End: every editable position from the cursor to L becomes a fill character.
void ClearToEnd(FieldBuffer& buffer);

// The first required position holding a blank, or 0 when every required position is filled.
int FirstBlankRequired(const FieldBuffer& buffer);

// The text handed back when the field is left: cut after its last non-blank character, the fill
// characters left inside turned into spaces.
std::string FinishedText(const FieldBuffer& buffer);

}  // namespace mb
