#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// Decodes UTF-8 into code points. Fails (false) on a malformed or overlong sequence, a surrogate
// or a value past U+10FFFF, with `bad_at` the byte offset of the offending sequence.
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out, size_t& bad_at);

// The UTF-8 bytes of one code point.
std::string EncodeUtf8(char32_t code_point);

// "U+XXXX", the way errors name a character.
std::string UnicodeName(char32_t code_point);

}  // namespace mb
