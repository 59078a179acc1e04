#include "class/class_find.h"

#include <cstdint>

#include "class/cp437_letters.h"
#include "platform/pc/cp437.h"
#include "platform/pc/unicode_text.h"
#include "platform/pc/utf8.h"

namespace mb {
namespace {

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    c = static_cast<char>(FoldCp437Case(static_cast<uint8_t>(c)));
  }
  return folded;
}

// RecordNames are file names, which may be in any encoding: only their ASCII letters fold.
bool RecordNameHolds(std::string_view record_name, std::string_view folded_text) {
  if (folded_text.size() > record_name.size()) {
    return false;
  }
  for (size_t start = 0; start + folded_text.size() <= record_name.size(); ++start) {
    size_t i = 0;
    while (i < folded_text.size()) {
      const auto code = static_cast<uint8_t>(record_name[start + i]);
      const auto folded = code >= 'A' && code <= 'Z' ? FoldCp437Case(code) : code;
      if (folded != static_cast<uint8_t>(folded_text[i])) {
        break;
      }
      ++i;
    }
    if (i == folded_text.size()) {
      return true;
    }
  }
  return false;
}

bool MatchesFolded(const RosterEntry& entry, std::string_view folded_text) {
  return ContainsFolded(entry.student_name, folded_text) ||
         RecordNameHolds(entry.record_name, folded_text);
}

}  // namespace

int FindEntry(const std::vector<RosterEntry>& entries, std::string_view text, int start,
              FindDirection direction) {
  const int count = static_cast<int>(entries.size());
  if (count == 0) {
    return -1;
  }
  const std::string folded = Folded(text);
  const int step = direction == FindDirection::kForward ? 1 : -1;
  const int first = ((start % count) + count) % count;
  for (int n = 0, index = first; n < count; ++n, index = (index + step + count) % count) {
    if (MatchesFolded(entries[static_cast<size_t>(index)], folded)) {
      return index;
    }
  }
  return -1;
}

std::string FindLettersOf(std::string_view utf8_character) {
  std::vector<char32_t> points;
  size_t bad_at = 0;
  if (!DecodeUtf8(utf8_character, points, bad_at) || points.size() != 1) {
    return {};
  }
  const char32_t small = SmallLetterOf(points[0]);
  if (const std::optional<uint8_t> code = Cp437FromUnicode(small); code && *code >= 0x20) {
    return {static_cast<char>(*code)};
  }
  std::string letters = NearestCp437Text(small);
  for (char& c : letters) {
    c = static_cast<char>(FoldCp437Case(static_cast<uint8_t>(c)));
  }
  return letters;
}

}  // namespace mb
