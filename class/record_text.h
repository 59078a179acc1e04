#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mb {

// A character that a record holds as the nearest CP437 letters instead.
struct LetterChange {
  std::string from_utf8;  // "Ł"
  std::string to_cp437;   // "L"
};

// UTF-8 text as a record holds it (CP437). `ok` false: `refused_utf8` is a character that has
// no place in a record and no near letters either (a Cyrillic letter, an emoji, a control
// character); `cp437` is then incomplete.
struct RecordText {
  bool ok = true;
  std::string cp437;
  std::vector<LetterChange> changes;  // each different change once, in the order met
  std::string refused_utf8;
  char32_t refused = 0;
};

// Turns valid UTF-8 into a record's CP437: composed first, so that "e" and a combining accent
// count as one letter; characters CP437 has are kept as they are (é, ü, ß), the others become
// their nearest letters (Ł gives L, ễ gives e, Œ gives OE, or Oe before a small letter).
RecordText ToRecordText(std::string_view utf8);

// The changes as a note says them (UTF-8): "Ł as L, ễ as e".
std::string DescribeChanges(const std::vector<LetterChange>& changes);

// The changes as the console's CP437 line says them, each letter by its name: "Latin capital
// letter L with stroke as L".
std::string ChangesInWords(const std::vector<LetterChange>& changes);

// A character named as a person reads it, for a line of UTF-8: "the character Ж (Cyrillic
// capital letter zhe)"; a control character by its code.
std::string NamedCharacterUtf8(std::string_view utf8_character, char32_t character);

}  // namespace mb
