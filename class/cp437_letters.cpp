#include "class/cp437_letters.h"

#include <array>

namespace mb {
namespace {

// The CP437 capitals that have a small letter in the set, each with that small letter: they sit
// at unrelated codes, so no offset folds them.
constexpr unsigned char kCp437CasePairs[][2] = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91},
    {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}, {0xE4, 0xE5}, {0xE8, 0xED},
};

// The base letters of the accented letters 0x80 to 0xA5 ("" for the codes between that are no
// letters).
constexpr std::array<const char*, 0xA6 - 0x80> kBaseLetters = {
    "c", "u",  "e",  "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "a", "a",  // 80-8F
    "e", "ae", "ae", "o", "o", "o", "u", "u", "y", "o", "u", "",  "",  "",  "",  "",   // 90-9F
    "a", "i",  "o",  "u", "n", "n",                                                    // A0-A5
};

constexpr uint8_t kSharpS = 0xE1;

}  // namespace

uint8_t FoldCp437Case(uint8_t code) {
  if (code >= 'A' && code <= 'Z') {
    return static_cast<uint8_t>(code + ('a' - 'A'));
  }
  for (const auto& pair : kCp437CasePairs) {
    if (code == pair[0]) {
      return pair[1];
    }
  }
  return code;
}

void AppendBaseLetters(uint8_t code, std::string& out) {
  if (code >= 0x80 && code < 0xA6 && *kBaseLetters[code - 0x80] != '\0') {
    out += kBaseLetters[code - 0x80];
  } else if (code == kSharpS) {
    out += "ss";
  } else {
    out += static_cast<char>(FoldCp437Case(code));
  }
}

bool ContainsFolded(std::string_view text, std::string_view folded_needle) {
  if (folded_needle.size() > text.size()) {
    return false;
  }
  const size_t last = text.size() - folded_needle.size();
  for (size_t start = 0; start <= last; ++start) {
    size_t i = 0;
    while (i < folded_needle.size() && FoldCp437Case(static_cast<uint8_t>(text[start + i])) ==
                                           static_cast<uint8_t>(folded_needle[i])) {
      ++i;
    }
    if (i == folded_needle.size()) {
      return true;
    }
  }
  return false;
}

}  // namespace mb
