#include "class/derived_record_name.h"

#include <array>
#include <cstdint>

#include "class/record_name.h"

namespace mb {
namespace {

// The plain letters of the CP437 letters 0x80 to 0xA5 (C cedilla to N tilde), in code order;
// the currency signs among them fold to nothing.
constexpr std::array<std::string_view, 0x26> kFoldedLetters = {
    "c", "u", "e", "a",  "a",  "a", "a", "c", "e", "e", "e", "i", "i", "i",  // 80-8D
    "a", "a", "e", "ae", "ae", "o", "o", "o", "u", "u", "y", "o", "u",       // 8E-9A
    "",  "",  "",  "",   "",         // 9B-9F: cent to florin
    "a", "i", "o", "u",  "n",  "n",  // A0-A5
};

// The plain lower-case letters or digit a CP437 code stands for, or empty for any other code.
std::string_view FoldedLetters(uint8_t code) {
  static const std::array<std::string, 128> kAsciiLetters = [] {
    std::array<std::string, 128> table;
    for (int c = 0; c < 128; ++c) {
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        table[static_cast<size_t>(c)] = std::string(1, static_cast<char>(c));
      } else if (c >= 'A' && c <= 'Z') {
        table[static_cast<size_t>(c)] = std::string(1, static_cast<char>(c - 'A' + 'a'));
      }
    }
    return table;
  }();
  if (code < 0x80) {
    return kAsciiLetters[code];
  }
  if (code < 0x80 + kFoldedLetters.size()) {
    return kFoldedLetters[code - 0x80];
  }
  if (code == 0xE1) {
    return "ss";  // the sharp s stands where the Greek beta would
  }
  return {};
}

}  // namespace

std::string DeriveRecordName(std::string_view cp437_name) {
  std::string name;
  bool gap = false;
  for (const char c : cp437_name) {
    const std::string_view letters = FoldedLetters(static_cast<uint8_t>(c));
    if (letters.empty()) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) {
      name += '_';
    }
    gap = false;
    name += letters;
  }
  if (name.size() > kMaxRecordNameLength) {
    name.resize(kMaxRecordNameLength);
  }
  while (!name.empty() && name.back() == '_') {
    name.pop_back();  // a cut at a word's edge
  }
  return name;
}

}  // namespace mb
