#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mb {

// True for the bytes a source writes in a directory name as they are: upper-case letters,
// digits, '_' and '-'; every other byte goes through %XX.
bool IsPlainNameChar(char c);

// The byte that exactly two hexadecimal digits spell, or nullopt.
std::optional<uint8_t> HexByte(std::string_view word);

// A byte as a source writes it: two upper-case hexadecimal digits.
std::string HexText(uint8_t value);

}  // namespace mb
