#pragma once

#include <cstdint>
#include <string_view>

namespace mb {

// True for the characters that end a word in a field: space, ".", "\", "/", the double quote and
// the fill character.
bool IsWordSeparator(uint8_t code);

// The 1-based cursor position after a word move in `text` from `cursor` by `step` (+1 for
// Ctrl-Right, -1 for Ctrl-Left): just past the next separator in that direction, never outside
// 1..length. The character under the starting cursor is not examined.
int WordMove(std::string_view text, int cursor, int step);

}  // namespace mb
