/*
 * Parses the text form of one screen into a ScreenImage, one line at a time. ParseScreenSource
 * cuts the text into lines and hands them to SourceParser::Line, whose `section` decides what a
 * line may be: head keywords, then exactly `height` character rows, an "attrs" line, and as many
 * attribute rows translated through the legend. Checks that need several head lines together wait
 * for "chars" (FinishHead) or "attrs" (CheckLegend). The first failure ends the parse, with
 * `error` naming file and line.
 */
#include "tools/slb_source.h"

#include <charconv>
#include <map>
#include <optional>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "tools/slb_source_words.h"
#include "tools/slb_writer.h"

namespace mb {
namespace {

// A directory entry's name length is one byte.
constexpr size_t kMaxNameBytes = 255;

// The words are views into `line`, so they are valid only as long as the source text is. Runs of
// blanks give no empty words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
      ++i;
    }
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      ++i;
    }
    if (i > start) {
      words.push_back(line.substr(start, i - start));
    }
  }
  return words;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// An empty line counts as blank. A false result means that the line has a word and that it does
// not begin with '#', which lets Line use words[0] without a check.
bool IsBlankOrComment(std::string_view line) {
  for (char c : line) {
    if (c == '#') {
      return true;
    }
    if (c != ' ' && c != '\t' && c != '\r') {
      return false;
    }
  }
  return true;
}

// The whole word must be the number: "12x", "+5" and values too large for int give nullopt. "-5"
// is accepted here, so callers check the range.
std::optional<int> Decimal(std::string_view word) {
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) {
    return std::nullopt;
  }
  return value;
}

// The text between a row's bars, or nullopt when the line is not a row.
std::optional<std::string_view> RowContent(std::string_view line) {
  line = TrimRight(line);
  // Two bytes at least, or a lone bar would serve as both ends. Only the right side is trimmed, so
  // the first bar must open the line; bars further in are content, and "|a|b|" gives "a|b".
  if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
    return std::nullopt;
  }
  return line.substr(1, line.size() - 2);
}

// The order is fixed: Row moves on after the last row of a block, and Line moves on at "chars" and
// "attrs".
enum class Section { kHead, kChars, kBetween, kAttrs, kDone };

// The parse of one source, line by line.
struct SourceParser {
  std::string_view file_name;
  // Refers to the caller's object, so a failed parse leaves it partly filled.
  ScreenImage& screen;
  std::string& error;
  size_t line_number = 0;
  Section section = Section::kHead;
  size_t rows_read = 0;
  bool have_name = false;
  bool have_at = false;
  bool have_size = false;
  std::map<char32_t, uint8_t> legend;
  // Kept so that CheckLegend, which runs long after the legend lines were read, can name the right
  // one.
  std::map<char32_t, size_t> legend_lines;

  bool Fail(const std::string& reason) {
    error = std::string(file_name) + ":" + std::to_string(line_number) + ": " + reason;
    return false;
  }

  bool Usage(const char* usage) { return Fail(std::string("expected \"") + usage + "\""); }

  // Reads one row of either block. Cells are appended, so the rows must come top to bottom, and
  // `section` selects code page bytes or legend values.
  bool Row(std::string_view line) {
    std::optional<std::string_view> content = RowContent(line);
    if (!content) {
      return Fail("expected row " + std::to_string(rows_read + 1) + " of " +
                  std::to_string(screen.height) + " between bars, as |...|");
    }
    std::vector<char32_t> glyphs;
    size_t bad_at = 0;
    if (!DecodeUtf8(*content, glyphs, bad_at)) {
      // The opening bar is byte 1, so offset 0 of the content is byte 2 of the line.
      return Fail("invalid UTF-8 at byte " + std::to_string(bad_at + 2) + " of the line");
    }
    if (glyphs.size() != static_cast<size_t>(screen.width)) {
      return Fail("row " + std::to_string(rows_read + 1) + " has " + std::to_string(glyphs.size()) +
                  " characters, the screen is " + std::to_string(screen.width) + " wide");
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const char32_t g = glyphs[i];
      const std::string where = "column " + std::to_string(i + 1) + ": ";
      if (section == Section::kChars) {
        std::optional<uint8_t> code =
            g == kSourceNulGlyph ? std::optional<uint8_t>(0) : Cp437FromUnicode(g);
        if (!code) {
          return Fail(where + "'" + EncodeUtf8(g) + "' (" + UnicodeName(g) +
                      ") is not in code page 437");
        }
        screen.chars.push_back(*code);
      } else {
        auto it = legend.find(g);
        if (it == legend.end()) {
          return Fail(where + "the legend has no '" + EncodeUtf8(g) + "'");
        }
        screen.attrs.push_back(it->second);
      }
    }
    if (++rows_read == static_cast<size_t>(screen.height)) {
      section = section == Section::kChars ? Section::kBetween : Section::kDone;
    }
    return true;
  }

  bool FinishHead() {
    if (!have_name || !have_at || !have_size) {
      return Fail(std::string("\"chars\" before ") + (!have_name ? "\"screen NAME\""
                                                      : !have_at ? "\"at ROW COL\""
                                                                 : "\"size WIDTH HEIGHT\""));
    }
    // Position and size may come in either order, so they are checked together only here: row 25
    // with height 1 ends on 25 and fits, height 2 would end on 26.
    if (screen.row + screen.height - 1 > kSlbScreenRows ||
        screen.col + screen.width - 1 > kSlbScreenCols) {
      return Fail("the screen at row " + std::to_string(screen.row) + ", column " +
                  std::to_string(screen.col) + ", " + std::to_string(screen.width) + " x " +
                  std::to_string(screen.height) + " lies off the 80 x 25 screen");
    }
    return true;
  }

  bool Name(const std::vector<std::string_view>& words) {
    if (have_name) {
      return Fail("a second \"screen\" line");
    }
    if (words.size() != 2) {
      return Usage("screen NAME");
    }
    std::string name;
    // A pair of quotes is how an empty name is written, since a missing word is a usage error.
    if (words[1] != "\"\"") {
      for (size_t i = 0; i < words[1].size(); ++i) {
        const char c = words[1][i];
        if (c == '%') {
          const std::optional<uint8_t> byte = HexByte(words[1].substr(i + 1, 2));
          if (!byte) {
            return Fail("'%' in a name begins two hexadecimal digits, the byte it stands for");
          }
          name.push_back(static_cast<char>(*byte));
          // The two digits are skipped here and the '%' by the loop: "ab%61" becomes 41h 42h 61h,
          // the last byte keeping its lower case.
          i += 2;
          continue;
        }
        // Directory names are upper case; other tools' names keep their bytes through '%'.
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (!IsPlainNameChar(upper)) {
          return Fail("a name holds only letters, digits, '_', '-' and %XX for any other byte");
        }
        name.push_back(upper);
      }
    }
    // Counts the bytes after decoding, so "%61" is one.
    if (name.size() > kMaxNameBytes) {
      return Fail("a name has at most 255 bytes");
    }
    screen.name = std::move(name);
    have_name = true;
    return true;
  }

  bool Position(const std::vector<std::string_view>& words) {
    if (have_at) {
      return Fail("a second \"at\" line");
    }
    // A wrong word count leaves both empty, so one test covers missing, extra and malformed
    // numbers.
    std::optional<int> row = words.size() == 3 ? Decimal(words[1]) : std::nullopt;
    std::optional<int> col = words.size() == 3 ? Decimal(words[2]) : std::nullopt;
    if (!row || !col) {
      return Usage("at ROW COL");
    }
    if (*row < 1 || *row > kSlbScreenRows || *col < 1 || *col > kSlbScreenCols) {
      return Fail("the position " + std::to_string(*row) + ", " + std::to_string(*col) +
                  " lies off the 80 x 25 screen (rows 1 to 25, columns 1 to 80)");
    }
    screen.row = *row;
    screen.col = *col;
    have_at = true;
    return true;
  }

  bool Size(const std::vector<std::string_view>& words) {
    if (have_size) {
      return Fail("a second \"size\" line");
    }
    std::optional<int> width = words.size() == 3 ? Decimal(words[1]) : std::nullopt;
    std::optional<int> height = words.size() == 3 ? Decimal(words[2]) : std::nullopt;
    if (!width || !height) {
      return Usage("size WIDTH HEIGHT");
    }
    if (*width < 1 || *width > kSlbScreenCols || *height < 1 || *height > kSlbScreenRows) {
      return Fail("the size " + std::to_string(*width) + " x " + std::to_string(*height) +
                  " does not fit the 80 x 25 screen");
    }
    screen.width = *width;
    screen.height = *height;
    have_size = true;
    return true;
  }

  bool Palette(const std::vector<std::string_view>& words) {
    if (screen.has_palette) {
      return Fail("a second \"palette\" line");
    }
    // The keyword is words[0], hence one more word than entries, and entry i goes to palette[i -
    // 1].
    if (words.size() < 2 || words.size() > kSlbPaletteEntries + 1) {
      return Usage("palette XX ... (1 to 20 attribute bytes in hex)");
    }
    for (size_t i = 1; i < words.size(); ++i) {
      std::optional<uint8_t> value = HexByte(words[i]);
      if (!value) {
        return Fail("palette entry " + std::to_string(i) + " \"" + std::string(words[i]) +
                    "\" is not two hex digits");
      }
      screen.palette[i - 1] = *value;
    }
    screen.has_palette = true;
    return true;
  }

  bool Legend(const std::vector<std::string_view>& words) {
    const char* usage = "legend KEY XX (one character, then an attribute byte in hex)";
    std::vector<char32_t> key;
    size_t bad_at = 0;
    if (words.size() != 3 || !DecodeUtf8(words[1], key, bad_at) || key.size() != 1 ||
        key[0] == U'|') {
      return Usage(usage);
    }
    std::optional<uint8_t> value = HexByte(words[2]);
    if (!value) {
      return Usage(usage);
    }
    // emplace leaves an existing key alone and reports it, so a repeat is refused even with the
    // same value.
    if (!legend.emplace(key[0], *value).second) {
      return Fail("legend '" + std::string(words[1]) + "' is given twice");
    }
    legend_lines[key[0]] = line_number;
    return true;
  }

  // With a palette the attributes are palette codes; checked once both lines may have been read.
  bool CheckLegend() {
    // Legend lines are accepted only before "chars", so the map is complete when "attrs" calls
    // this. It is walked in code point order, so of several bad keys the lowest is reported, not
    // the first written.
    for (const auto& [key, value] : legend) {
      if (screen.has_palette && (value < 1 || value > kSlbPaletteEntries)) {
        // Points Fail at the legend line instead of the "attrs" line. Overwriting the count does
        // no harm, as the parse stops on false.
        line_number = legend_lines[key];
        return Fail("legend '" + EncodeUtf8(key) + "' is " + HexText(value) +
                    ", but with a palette a legend names a palette code from 01 to 14");
      }
    }
    return true;
  }

  bool Line(std::string_view line) {
    // Rows come before the comment test because blanks and '#' may be cells; a blank or comment
    // line inside a block is therefore an error.
    if (section == Section::kChars || section == Section::kAttrs) {
      return Row(line);
    }
    if (IsBlankOrComment(line)) {
      return true;
    }
    std::vector<std::string_view> words = Words(TrimRight(line));
    // A word starting with '#' ends the line as a comment, except a legend's key.
    for (size_t i = 1; i < words.size(); ++i) {
      // "at 5 10 # corner" is cut to three words, while "legend # 07" keeps its key.
      if (words[i].front() == '#' && !(i == 1 && words[0] == "legend")) {
        words.resize(i);
        break;
      }
    }
    const std::string_view keyword = words[0];
    if (section == Section::kDone) {
      return Fail("nothing but comments may follow the attribute rows");
    }
    if (section == Section::kBetween) {
      if (keyword != "attrs" || words.size() != 1) {
        return Fail("expected \"attrs\" after the character rows");
      }
      if (!CheckLegend()) {
        return false;
      }
      section = Section::kAttrs;
      rows_read = 0;
      return true;
    }
    if (keyword == "screen") {
      return Name(words);
    }
    if (keyword == "at") {
      return Position(words);
    }
    if (keyword == "size") {
      return Size(words);
    }
    if (keyword == "palette") {
      return Palette(words);
    }
    if (keyword == "legend") {
      return Legend(words);
    }
    if (keyword == "chars") {
      if (words.size() != 1) {
        return Usage("chars");
      }
      if (!FinishHead()) {
        return false;
      }
      section = Section::kChars;
      rows_read = 0;
      return true;
    }
    if (keyword == "attrs") {
      return Fail(R"("attrs" before "chars")");
    }
    return Fail("unknown keyword \"" + std::string(keyword) + "\"");
  }

  bool End() {
    line_number = line_number == 0 ? 1 : line_number;
    switch (section) {
      case Section::kDone:
        return true;
      case Section::kHead:
        return Fail("the source ends before its \"chars\" rows");
      case Section::kBetween:
        return Fail("the source ends before its \"attrs\" rows");
      case Section::kChars:
      case Section::kAttrs:
        break;
    }
    return Fail("the source ends after " + std::to_string(rows_read) + " of " +
                std::to_string(screen.height) + " rows");
  }
};

}  // namespace

bool ParseScreenSource(std::string_view text, std::string_view file_name, ScreenImage& screen,
                       std::string& error) {
  screen = {};
  SourceParser parser{
      .file_name = file_name, .screen = screen, .error = error, .legend = {}, .legend_lines = {}};
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    ++parser.line_number;
    // A '\r' before the newline is still in the line; TrimRight and IsBlankOrComment deal with it.
    if (!parser.Line(text.substr(start, end - start))) {
      return false;
    }
    // A final newline leaves start at text.size(), so it adds no empty line that would count as a
    // row.
    start = end + 1;
  }
  return parser.End();
}

}  // namespace mb
