#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mb {

// The small letter of a CP437 capital (ASCII and the accented capitals the set has), any other
// code unchanged.
uint8_t FoldCp437Case(uint8_t code);

// Appends the letters of a CP437 code with case and accents removed, as an index would file it
// ("E" and "\x82" give "e", "\xE1" gives "ss"); a code that is no letter is appended unchanged.
void AppendBaseLetters(uint8_t code, std::string& out);

// True when `text` (CP437) holds `folded_needle` (already through FoldCp437Case) without regard
// to case.
bool ContainsFolded(std::string_view text, std::string_view folded_needle);

}  // namespace mb
