#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mb {

// The CP437 text nearest to a character that CP437 lacks, as a record can hold it: accents and
// strokes dropped (U+0141 gives "L", U+1EC5 "e"), typographic marks made plain (U+2019 gives
// "'"). Empty when nothing near exists (a Cyrillic letter, an emoji, a combining mark alone).
std::string NearestCp437Text(char32_t character);

// The small letter of a character (U+00CD gives U+00ED); the character itself when it has none.
char32_t SmallLetterOf(char32_t character);

// True for a small letter of any script (a, é, ж).
bool IsSmallLetter(char32_t character);

// The name a person reads a character by, from Unicode's name of it with the case of a sentence:
// "Latin capital letter L with stroke", "Cyrillic small letter zhe"; "U+XXXX" for a character
// without a name (a control character).
std::string CharacterName(char32_t character);

// The text in the composed form (an "e" followed by a combining acute accent becomes one
// character, as CP437 has it). Text that is not UTF-8 comes back unchanged.
std::string ComposedUtf8(std::string_view utf8);

// Windows-1252 bytes (what spreadsheets on Windows write as plain "CSV") as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace mb
