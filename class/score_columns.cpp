/*
 * Keeps a class's score column names, dates and maximum marks in a text file with one line per
 * slot, and finds the slot that a column head means. Loading parses the whole file into a scratch
 * set, which reaches the caller only when every line has passed. Saving writes the whole set out
 * again. Only the parser applies the name and date checks, not the formatter or ChangeScoreColumn,
 * so a column must pass them before it is handed in, or the file will not load again.
 */
#include "class/score_columns.h"

#include <cerrno>
#include <charconv>
#include <vector>

#include "class/class_text_file.h"
#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "platform/system/files.h"

namespace mb {
namespace {

constexpr std::string_view kFileHead =
    "# The score columns of this class, read and written by roster's marks sheet.\n"
    "# One line a slot: the slot (P1.1 to P4.20, period and place), its name, the date\n"
    "# it was set (YYYY-MM-DD) and the mark it is out of, parted by \"|\"; any may be empty.\n"
    "# slot | name | date | out of\n";

// A carriage return is dropped at the end only, so a file with CRLF line ends reads like one with
// LF. The result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Gives at least one part, even for an empty line, so parts[0] always exists. "P1.1 | Quiz 1 ||
// 20" gives four parts, the third empty.
std::vector<std::string_view> SplitBars(std::string_view line) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t bar = line.find('|', start);
    // Without a further bar the count is far too large and substr cuts it to the rest of the line.
    // After a bar at the very end, start equals the line's size, which substr allows, and the last
    // part is empty.
    parts.push_back(Trimmed(line.substr(start, bar - start)));
    if (bar == std::string_view::npos) {
      return parts;
    }
    start = bar + 1;
  }
}

// Bytes outside A to Z come back unchanged, so accented CP437 letters match only in the same case.
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// The number must fill the whole text: "20x" stops early and " 20" does not start, so both give
// none, as does a value too big for int. A minus sign is accepted, so callers check the range
// themselves.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// The CP437 bytes of UTF-8 text, or none when it is not UTF-8 or holds a character CP437 lacks.
std::optional<std::string> Utf8ToCp437(std::string_view utf8) {
  // Each code point becomes one CP437 byte, so the size of the result is its length in characters,
  // which is what ColumnNameProblem measures.
  std::vector<char32_t> points;
  size_t bad_at = 0;
  if (!DecodeUtf8(utf8, points, bad_at)) {
    return std::nullopt;
  }
  std::string out;
  for (const char32_t point : points) {
    const std::optional<uint8_t> code = Cp437FromUnicode(point);
    if (!code) {
      return std::nullopt;
    }
    out += static_cast<char>(*code);
  }
  return out;
}

std::string ColumnsPath(std::string_view folder) {
  return std::string(folder) + std::string(kColumnsFileName);
}

bool LeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// One line of the file into `columns`; the problem, or empty.
std::string ParseColumnLine(std::string_view line, ScoreColumns& columns,
                            std::array<bool, kSlotCount>& seen) {
  // Parts missing at the end count as empty: "P2.6 | Quiz 3" sets a name and leaves the date and
  // maximum unset.
  const std::vector<std::string_view> parts = SplitBars(line);
  if (parts.size() > 4) {
    return "more than four parts (slot | name | date | out of)";
  }
  const std::optional<int> index = ParseSlotLabel(parts[0]);
  if (!index) {
    return "\"" + std::string(parts[0]) + "\" names no score slot (P1.1 to P4.20)";
  }
  // Kept apart from the columns because a line holding only a label leaves its slot equal to one
  // never named, and a second line for it must still be refused.
  if (seen[static_cast<size_t>(*index)]) {
    return std::string(parts[0]) + " is named twice";
  }
  seen[static_cast<size_t>(*index)] = true;
  ScoreColumn column;
  if (parts.size() > 1) {
    const std::optional<std::string> name = Utf8ToCp437(parts[1]);
    if (!name) {
      return "the name is not UTF-8 text of the PC character set";
    }
    if (const std::string problem = ColumnNameProblem(*name); !problem.empty()) {
      return problem;
    }
    column.name = *name;
  }
  if (parts.size() > 2) {
    if (const std::string problem = ColumnDateProblem(parts[2]); !problem.empty()) {
      return problem;
    }
    column.date = std::string(parts[2]);
  }
  // The empty case is tested here because WholeNumber refuses empty text, while ColumnDateProblem
  // accepts an empty date itself.
  if (parts.size() > 3 && !parts[3].empty()) {
    const std::optional<int> maximum = WholeNumber(parts[3]);
    if (!maximum || *maximum < 1 || *maximum > kHighestMark) {
      return "the mark out of, \"" + std::string(parts[3]) + "\", is not a number from 1 to 999";
    }
    column.maximum = maximum;
  }
  columns.slot[static_cast<size_t>(*index)] = column;
  return {};
}

}  // namespace

// The index must be 0 to 79; the array access does not check it.
std::string ColumnTitle(const ScoreColumns& columns, int index) {
  const std::string& name = columns.slot[static_cast<size_t>(index)].name;
  return name.empty() ? SlotLabel(index) : name;
}

std::optional<int> FindColumn(const ScoreColumns& columns, std::string_view head, bool& ambiguous) {
  ambiguous = false;
  const std::string_view key = Trimmed(head);
  // Labels are tried before names. ColumnNameProblem refuses names that read as labels, so no
  // checked name is hidden by this.
  if (const std::optional<int> index = ParseSlotLabel(key)) {
    return index;
  }
  std::optional<int> found;
  for (int i = 0; i < kSlotCount; ++i) {
    const std::string& name = columns.slot[static_cast<size_t>(i)].name;
    // Slots without a name are passed over, or an empty head would match all of them.
    if (!name.empty() && SameIgnoringCase(name, key)) {
      if (found) {
        // The search runs on after the first match only to find a second. With "Quiz" in P1.1 and
        // "quiz" in P2.1 neither is chosen, and only the labels can tell them apart.
        ambiguous = true;
        return std::nullopt;
      }
      found = i;
    }
  }
  return found;
}

std::string ColumnNameProblem(std::string_view name) {
  if (name.size() > kMaxColumnNameLength) {
    return "the name is longer than " + std::to_string(kMaxColumnNameLength) + " characters";
  }
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    // The file has no escape for its separator, so a bar in a name would split it into two parts
    // on the next load.
    if (c == '|') {
      return "a name cannot hold \"|\"";
    }
    // Tested on the unsigned value: where char is signed, CP437 letters from 0x80 up would be
    // negative and pass for control characters.
    if (code < 0x20 || code == 0x7F) {
      return "a name cannot hold a control character";
    }
  }
  if (ParseSlotLabel(name)) {
    return "a name cannot be a slot's label, such as P2.6";
  }
  // Trimmed would strip such blanks on the next load, and the name would come back changed.
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) {
    return "a name cannot begin or end with a blank";
  }
  return {};
}

std::string ColumnDateProblem(std::string_view date) {
  if (date.empty()) {
    return {};
  }
  const std::string why = "the date \"" + std::string(date) + "\" is no day written YYYY-MM-DD";
  // The length is settled first, so the fixed positions read here and below all exist.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
    return why;
  }
  const std::optional<int> year = WholeNumber(date.substr(0, 4));
  const std::optional<int> month = WholeNumber(date.substr(5, 2));
  const std::optional<int> day = WholeNumber(date.substr(8, 2));
  if (!year || !month || !day || *year < 1900 || *month < 1 || *month > 12 || *day < 1) {
    return why;
  }
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The leap day is added as a bool: February 2028 gives 28 + 1 = 29, February 2027 gives 28.
  const int last = kDays[static_cast<size_t>(*month - 1)] + (*month == 2 && LeapYear(*year));
  return *day > last ? why : std::string();
}

std::string FormatColumnsFile(const ScoreColumns& columns) {
  std::string out(kFileHead);
  for (int i = 0; i < kSlotCount; ++i) {
    const ScoreColumn& column = columns.slot[static_cast<size_t>(i)];
    // A slot with nothing set needs no line, since loading gives the same empty column for a slot
    // the file does not name.
    if (column == ScoreColumn{}) {
      continue;
    }
    // The label is never empty, so the loop that drops empty parts stops there at the latest.
    // Empty parts before a filled one stay, because position gives a part its meaning: P1.1 with
    // only a maximum of 20 becomes "P1.1 |  |  | 20".
    std::vector<std::string> parts = {SlotLabel(i), Cp437ToUtf8(column.name), column.date,
                                      column.maximum ? std::to_string(*column.maximum) : ""};
    // Empty parts at the end are left out, as a person writing the file would.
    while (parts.back().empty()) {
      parts.pop_back();
    }
    for (size_t p = 0; p < parts.size(); ++p) {
      out += (p == 0 ? "" : " | ") + parts[p];
    }
    out += '\n';
  }
  return out;
}

FileStatus ParseColumnsFile(std::string_view text, ScoreColumns& columns) {
  columns = {};
  ScoreColumns read;
  std::array<bool, kSlotCount> seen{};
  int line_number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = Trimmed(text.substr(start, end - start));
    // For a last line without a newline this passes the end of the text and stops the loop. A
    // final newline adds no extra line.
    start = end + 1;
    // Counted before blank and comment lines are passed over, so the number in a message matches
    // what an editor shows.
    ++line_number;
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (const std::string problem = ParseColumnLine(line, read, seen); !problem.empty()) {
      return {false, "line " + std::to_string(line_number) + ": " + problem};
    }
  }
  columns = read;
  return {};
}

FileStatus LoadScoreColumns(std::string_view folder, ScoreColumns& columns) {
  columns = {};
  const std::string path = ColumnsPath(folder);
  std::string text;
  const FileError read = ReadWholeFile(path, text);
  if (!read.ok()) {
    // Only a missing file counts as a class without names. Other errors must fail, or
    // ChangeScoreColumn would take an unreadable file for an empty one and write over it.
    if (read.step == FileStep::kOpen && read.error_number == ENOENT) {
      return {};
    }
    return {false, "cannot read " + QuotedFileName(path) + ": " + SystemReason(read.error_number)};
  }
  const FileStatus parsed = ParseColumnsFile(text, columns);
  if (!parsed.ok) {
    return {false, QuotedFileName(path) + " " + parsed.message};
  }
  return {};
}

FileStatus SaveScoreColumns(std::string_view folder, const ScoreColumns& columns) {
  const std::string path = ColumnsPath(folder);
  const std::string text = FormatColumnsFile(columns);
  // Shared by the class's teachers: written by the class folder's rule, never through a link or
  // a second name that leads out of the class folder.
  return WriteClassTextFile(path, "the columns file", text);
}

FileStatus ChangeScoreColumn(std::string_view folder, int index, const ScoreColumn& column,
                             ScoreColumns& columns) {
  ScoreColumns now;
  if (const FileStatus loaded = LoadScoreColumns(folder, now); !loaded.ok) {
    return loaded;
  }
  // Replaces the slot's name, date and maximum together, so the caller passes all three, also
  // those that stay the same.
  now.slot[static_cast<size_t>(index)] = column;
  if (const FileStatus saved = SaveScoreColumns(folder, now); !saved.ok) {
    return saved;
  }
  // Reached only after the save, so on failure the caller's columns stay as they were.
  columns = now;
  return {};
}

}  // namespace mb
