#pragma once

#include <cstdint>
#include <string>

#include "forms/console_helpers.h"
#include "platform/pc/key_string.h"

namespace mb {

// Code of the fill character that shows the empty positions of a field being edited.
inline constexpr uint8_t kFillCharacter = 177;

// Edits one field in place under its mask, at the position of the text cursor when called.
// Returns when the user presses an exit key the field accepts; `value` is the trimmed text,
// `exit_key` the key, `cursor` the last 1-based cursor position. When the console asks for a stop
// while it waits, it returns at once with an empty exit key and `value` unchanged.
void STRINP(std::string& value, const std::string& mask, int16_t& cursor,
            const CursorShapes& shapes, KeyString& exit_key);

}  // namespace mb
