#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// One UTF-8 character decoded at a place in a text. `complete` false: a valid beginning that the
// text ends inside. `consumed` 0 with `complete`: not UTF-8 at all (a stray byte, an overlong
// form, a surrogate, past U+10FFFF).
struct Utf8Char {
  bool complete = true;
  size_t consumed = 0;
  char32_t code_point = 0;
};

// Decodes the character that starts at `start` (< bytes.size()).
Utf8Char DecodeUtf8At(std::string_view bytes, size_t start);

// Decodes UTF-8 into code points. Fails (false) on a malformed or overlong sequence, a surrogate
// or a value past U+10FFFF, with `bad_at` the byte offset of the offending sequence.
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out, size_t& bad_at);

// The UTF-8 bytes of one code point.
std::string EncodeUtf8(char32_t code_point);

// "U+XXXX", the way errors name a character.
std::string UnicodeName(char32_t code_point);

}  // namespace mb
