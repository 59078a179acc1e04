/*
 * Converts text one code point at a time: the exact CP437 code where there is one, otherwise the
 * nearest letters, with a note of each different replacement. The first character that has neither
 * ends the conversion. Two further functions put the notes into words, one for UTF-8 output and
 * one for a CP437 line.
 */
#include "class/record_text.h"

#include <algorithm>
#include <optional>

#include "platform/pc/cp437.h"
#include "platform/pc/unicode_text.h"
#include "platform/pc/utf8.h"

namespace mb {
namespace {

// "OE" before a small letter reads as "Oe" (Œuvre gives Oeuvre, Þór gives Thór).
void TitleCase(std::string& letters) {
  for (size_t i = 1; i < letters.size(); ++i) {
    if (letters[i] >= 'A' && letters[i] <= 'Z') {
      letters[i] = static_cast<char>(letters[i] - 'A' + 'a');
    }
  }
}

}  // namespace

RecordText ToRecordText(std::string_view utf8) {
  RecordText result;
  const std::string composed = ComposedUtf8(utf8);
  std::vector<char32_t> points;
  size_t bad_at = 0;
  // Text that does not decode is refused without naming a character: refused stays 0 and
  // refused_utf8 empty.
  if (!DecodeUtf8(composed, points, bad_at)) {
    result.ok = false;
    return result;
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const char32_t point = points[i];
    const std::optional<uint8_t> code = Cp437FromUnicode(point);
    // Tested before the code is used, so a control character is refused whatever the lookup
    // returned.
    if (point < 0x20 || point == 0x7F) {
      result.ok = false;
      result.refused = point;
      result.refused_utf8 = EncodeUtf8(point);
      return result;
    }
    if (code) {
      result.cp437 += static_cast<char>(*code);
      continue;
    }
    std::string nearest = NearestCp437Text(point);
    if (nearest.empty()) {
      result.ok = false;
      result.refused = point;
      result.refused_utf8 = EncodeUtf8(point);
      return result;
    }
    // Only replacements of several letters are adjusted. Before a capital, a space or the end of
    // the text, "OE" keeps both capitals.
    if (nearest.size() > 1 && i + 1 < points.size() && IsSmallLetter(points[i + 1])) {
      TitleCase(nearest);
    }
    result.cp437 += nearest;
    LetterChange change{EncodeUtf8(point), nearest};
    // Both sides are compared, so one character replaced by "OE" here and "Oe" there is noted
    // twice.
    const bool seen =
        std::any_of(result.changes.begin(), result.changes.end(), [&change](const LetterChange& c) {
          return c.from_utf8 == change.from_utf8 && c.to_cp437 == change.to_cp437;
        });
    if (!seen) {
      result.changes.push_back(std::move(change));
    }
  }
  return result;
}

std::string DescribeChanges(const std::vector<LetterChange>& changes) {
  std::string said;
  for (const LetterChange& change : changes) {
    if (!said.empty()) {
      said += ", ";
    }
    said += change.from_utf8 + " as " + Cp437ToUtf8(change.to_cp437);
  }
  return said;
}

std::string ChangesInWords(const std::vector<LetterChange>& changes) {
  std::string said;
  for (const LetterChange& change : changes) {
    std::vector<char32_t> points;
    size_t bad_at = 0;
    if (!DecodeUtf8(change.from_utf8, points, bad_at) || points.empty()) {
      continue;
    }
    // Tests the text and not the position, so a skipped first entry leaves no leading comma.
    if (!said.empty()) {
      said += ", ";
    }
    // The replacement is CP437 already and goes in unconverted, whereas DescribeChanges has to
    // turn it into UTF-8.
    said += CharacterName(points[0]) + " as " + change.to_cp437;
  }
  return said;
}

std::string NamedCharacterUtf8(std::string_view utf8_character, char32_t character) {
  if (character < 0x20 || character == 0x7F) {
    return "a control character (" + UnicodeName(character) + ")";
  }
  return "the character " + std::string(utf8_character) + " (" + CharacterName(character) + ")";
}

}  // namespace mb
