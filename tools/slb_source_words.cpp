/*
 * Holds the small conversions between bytes and the words of a screen source.
 */
#include "tools/slb_source_words.h"

#include <charconv>

namespace mb {

bool IsPlainNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::optional<uint8_t> HexByte(std::string_view word) {
  if (word.size() != 2) {
    return std::nullopt;
  }
  unsigned value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + 2, value, 16);
  // from_chars stops without an error at the first character that is not a digit, so "1G" yields 1
  // and only the end position shows that the word is bad.
  if (ec != std::errc() || end != word.data() + 2) {
    return std::nullopt;
  }
  return static_cast<uint8_t>(value);
}

std::string HexText(uint8_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 15]};
}

}  // namespace mb
