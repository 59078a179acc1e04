#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mb {

// The Unicode glyph of a CP437 code as the PC shows it (0x00 as a blank, 0x01 as U+263A, ...).
char32_t Cp437Glyph(uint8_t code);

// The CP437 code whose glyph is `glyph`, if CP437 has it. Plain ASCII control characters have
// none; U+0020 gives 0x20 (not 0x00) and U+00A0 gives 0xFF.
std::optional<uint8_t> Cp437FromUnicode(char32_t glyph);

// The UTF-8 bytes of a code's glyph, encoded once: what the terminal and the reports send.
std::string_view Cp437GlyphUtf8(uint8_t code);

// The UTF-8 text of CP437 bytes, each byte by its glyph: a record's text as files and reports
// outside the console need it.
std::string Cp437ToUtf8(std::string_view cp437);

// The CP437 bytes of UTF-8 text, for the console: a character CP437 lacks, and any malformed
// text, becomes "?".
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace mb
