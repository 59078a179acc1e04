/*
 * Finds students by part of their name or RecordName, ignoring case, going round the list from a
 * given entry. MakeFindIndex lays all folded texts end to end, two per entry, and FindEntry folds
 * the search text and scans that block in at most two stretches. A match's position is turned back
 * into its entry through the sorted `starts`, so the index must be made from the same list whose
 * positions the caller uses.
 */
#include "class/class_find.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "class/cp437_letters.h"
#include "platform/pc/cp437.h"
#include "platform/pc/unicode_text.h"
#include "platform/pc/utf8.h"

namespace mb {
namespace {

// FoldCp437Case of every code, looked up once per byte of the class's names.
const std::array<char, 256>& FoldTable() {
  static const std::array<char, 256> kTable = [] {
    std::array<char, 256> folded{};
    for (size_t code = 0; code < folded.size(); ++code) {
      folded[code] = static_cast<char>(FoldCp437Case(static_cast<uint8_t>(code)));
    }
    return folded;
  }();
  return kTable;
}

// The search text is folded once as CP437 and compared with both kinds of text, though RecordNames
// had only their ASCII letters folded.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    c = static_cast<char>(FoldCp437Case(static_cast<uint8_t>(c)));
  }
  return folded;
}

// RecordNames are file names, which may be in any encoding: only their ASCII letters fold.
void AppendFoldedRecordName(std::string_view record_name, std::string& out) {
  // Only the bytes just appended are folded; the texts already in the block stay as they are.
  const size_t start = out.size();
  out += record_name;
  for (size_t i = start; i < out.size(); ++i) {
    out[i] = out[i] >= 'A' && out[i] <= 'Z' ? static_cast<char>(out[i] - 'A' + 'a') : out[i];
  }
}

void AppendFoldedName(std::string_view student_name, std::string& out) {
  const std::array<char, 256>& fold = FoldTable();
  const size_t start = out.size();
  out += student_name;
  for (size_t i = start; i < out.size(); ++i) {
    out[i] = fold[static_cast<uint8_t>(out[i])];
  }
}

// The text a position of the block lies in.
size_t TextAt(const FindIndex& index, size_t position) {
  // The first start beyond the position belongs to the next text, hence the 1 taken off. For
  // "ann", zero, "ann1", zero the starts are 0, 4 and 9: position 5 gives text 1, which is entry
  // 0.
  return static_cast<size_t>(std::upper_bound(index.starts.begin(), index.starts.end(), position) -
                             index.starts.begin() - 1);
}

// A match lies inside one text unless the text searched for holds a zero byte itself.
bool InsideOneText(const FindIndex& index, size_t position, size_t length) {
  const size_t text = TextAt(index, position);
  // The comparison is strict because the byte before the next start is the closing zero. With
  // starts 0 and 4, a match at 0 may have 3 bytes but not 4.
  return position + length < index.starts[text + 1];
}

// The entry of the first match at or after `from` and before `to`, or -1.
int FirstMatch(const FindIndex& index, std::string_view folded, size_t from, size_t to) {
  // Cutting the block at `to` means that a match must also end before it, not just begin there.
  const std::string_view block = std::string_view(index.folded).substr(0, to);
  for (size_t at = block.find(folded, from); at != std::string_view::npos;
       at = block.find(folded, at + 1)) {
    if (InsideOneText(index, at, folded.size())) {
      return static_cast<int>(TextAt(index, at) / 2);
    }
  }
  return -1;
}

// The entry of the last match at or after `from` and before `to`, or -1.
int LastMatch(const FindIndex& index, std::string_view folded, size_t from, size_t to) {
  const std::string_view block = std::string_view(index.folded).substr(0, to);
  if (block.size() < folded.size()) {
    return -1;
  }
  // Position 0 needs its own case: 0 - 1 would wrap to the largest size, and rfind would begin
  // again at the end of the block.
  for (size_t at = block.rfind(folded); at != std::string_view::npos && at >= from;
       at = at == 0 ? std::string_view::npos : block.rfind(folded, at - 1)) {
    if (InsideOneText(index, at, folded.size())) {
      return static_cast<int>(TextAt(index, at) / 2);
    }
  }
  return -1;
}

}  // namespace

FindIndex MakeFindIndex(const std::vector<RosterEntry>& entries) {
  FindIndex index;
  size_t bytes = 0;
  for (const RosterEntry& entry : entries) {
    bytes += entry.student_name.size() + entry.record_name.size() + 2;
  }
  index.folded.reserve(bytes);
  index.starts.reserve(entries.size() * 2 + 1);
  for (const RosterEntry& entry : entries) {
    index.starts.push_back(static_cast<uint32_t>(index.folded.size()));
    AppendFoldedName(entry.student_name, index.folded);
    index.folded += '\0';
    index.starts.push_back(static_cast<uint32_t>(index.folded.size()));
    AppendFoldedRecordName(entry.record_name, index.folded);
    index.folded += '\0';
  }
  // The closing start gives the last text an end too, so InsideOneText can look one past any text.
  index.starts.push_back(static_cast<uint32_t>(index.folded.size()));
  return index;
}

int FindEntry(const FindIndex& index, std::string_view text, int start, FindDirection direction) {
  // There are two starts per entry and one more at the end; the integer division drops the odd
  // one, so 7 starts mean 3 entries.
  const int count = static_cast<int>(index.starts.size() / 2);
  if (count == 0) {
    return -1;
  }
  // Starts outside the list wrap round it, negative ones included: with 5 entries, -1 becomes 4
  // and 5 becomes 0.
  const int first = ((start % count) + count) % count;
  if (text.empty()) {
    return first;
  }
  const std::string folded = Folded(text);
  const size_t begin = index.starts[static_cast<size_t>(first) * 2];
  const size_t end = index.folded.size();
  if (direction == FindDirection::kForward) {
    const int found = FirstMatch(index, folded, begin, end);
    // The second pass covers the entries before the start, which completes the round.
    return found >= 0 ? found : FirstMatch(index, folded, 0, begin);
  }
  // This is the end of the starting entry's two texts, so a backward find tries that entry first,
  // as a forward one does.
  const size_t after = index.starts[static_cast<size_t>(first) * 2 + 2];
  const int found = LastMatch(index, folded, 0, after);
  return found >= 0 ? found : LastMatch(index, folded, after, end);
}

int FindEntry(const std::vector<RosterEntry>& entries, std::string_view text, int start,
              FindDirection direction) {
  return FindEntry(MakeFindIndex(entries), text, start, direction);
}

std::string FindLettersOf(std::string_view utf8_character) {
  std::vector<char32_t> points;
  size_t bad_at = 0;
  if (!DecodeUtf8(utf8_character, points, bad_at) || points.size() != 1) {
    return {};
  }
  const char32_t small = SmallLetterOf(points[0]);
  // Codes below 0x20 are not accepted as letters; such a character goes on to the nearest text
  // instead.
  if (const std::optional<uint8_t> code = Cp437FromUnicode(small); code && *code >= 0x20) {
    return {static_cast<char>(*code)};
  }
  std::string letters = NearestCp437Text(small);
  // The nearest text may hold capitals, while the find's text is kept in folded form.
  for (char& c : letters) {
    c = static_cast<char>(FoldCp437Case(static_cast<uint8_t>(c)));
  }
  return letters;
}

}  // namespace mb
