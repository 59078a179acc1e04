/*
 * Checks the screen library named by the MARKBOOK_SLB environment variable against the places
 * where the program puts its fields and results. The suite reads and decodes the file once into a
 * shared static, and the tests only look at it. Screens are numbered from 1, and rows and columns
 * are 1-based positions on the 80 x 25 screen. Cell ranges from the field table and from constants
 * here say what a layout's backdrop must leave blank and what the menu bar must not hide.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "grading/field_table.h"
#include "tools/slb_reader.h"

namespace mb {
namespace {

// The cells the program writes results into, besides the fields (row, first column, width).
struct Cells {
  int row;
  int col;
  int width;
};
constexpr Cells kLetter = {3, 52, 2};
constexpr Cells kFinal = {3, 67, 7};  // a blank, up to five digits or a sign and digits, a blank
Cells PeriodAverage(int row) {
  return {row, 65, 6};
}
Cells RowAverage(int row) {
  return {row, 73, 6};
}

struct Backdrop {
  const char* layout;
  int screen;
  std::vector<Cells> averages;  // the averages this layout writes
};

const std::vector<Backdrop>& Backdrops() {
  static const std::vector<Backdrop> kBackdrops = {
      {"Custom", 24, {PeriodAverage(10), RowAverage(20), RowAverage(22)}},
      {"Pooled12", 16, {PeriodAverage(10), PeriodAverage(18), PeriodAverage(22)}},
      {"Pooled123", 18, {PeriodAverage(10), PeriodAverage(22)}},
      {"Unweighted", 20, {}},
      {"FourPeriods",
       17,
       {PeriodAverage(10), PeriodAverage(14), PeriodAverage(18), PeriodAverage(22)}},
  };
  return kBackdrops;
}

// The union of the averages in Backdrops(). A position added to a layout there belongs here too,
// or the other layouts are not checked for a stray result box at it.
std::vector<Cells> AllAverageCells() {
  return {PeriodAverage(10), PeriodAverage(14), PeriodAverage(18),
          PeriodAverage(22), RowAverage(20),    RowAverage(22)};
}

// Field numbers run from 1 to kFieldCount, so entry 0 of the table is left out. The length of a
// field's mask is its width on the screen.
std::vector<Cells> FieldCells() {
  std::vector<Cells> cells;
  for (int f = 1; f <= kFieldCount; ++f) {
    cells.push_back({FieldTable[f].row, FieldTable[f].column,
                     static_cast<int>(std::strlen(FieldTable[f].mask))});
  }
  return cells;
}

class MarkbookLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* path = std::getenv("MARKBOOK_SLB");
    ASSERT_NE(path, nullptr) << "MARKBOOK_SLB is not set";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::string error;
    ASSERT_TRUE(ReadLibrary(bytes, contents, error)) << error;
  }

  // Turns a screen number into an index: screen 1 is element 0. A number outside the library, 0
  // included, makes at() throw.
  static const ScreenImage& Screen(int n) { return contents.screens.at(n - 1).image; }

  // The character and shown attribute at a screen position, or false when the screen lacks it.
  static bool CellAt(const ScreenImage& s, int row, int col, uint8_t& ch, uint8_t& attr) {
    if (row < s.row || row >= s.row + s.height || col < s.col || col >= s.col + s.width) {
      return false;
    }
    // Cells lie row after row. On a 20-wide screen placed at row 3, column 5, the cell at row 4,
    // column 7 has index 1 x 20 + 2 = 22.
    size_t i = static_cast<size_t>(row - s.row) * s.width + (col - s.col);
    ch = s.chars[i];
    // With a palette the plane holds codes counted from 1, so code 1 picks palette[0]; without one
    // it holds the attribute itself.
    attr = s.has_palette ? s.palette[s.attrs[i] - 1] : s.attrs[i];
    return true;
  }

  // True when at least one cell of the range lies on the screen image. Cells 65 to 70 (column 65,
  // width 6) touch an image that starts at column 70, since 71 > 70, but not one that starts at
  // 71.
  static bool Covers(const ScreenImage& s, const Cells& c) {
    return c.row >= s.row && c.row < s.row + s.height && c.col + c.width > s.col &&
           c.col < s.col + s.width;
  }

  // A position off the image becomes '?', so the string keeps its full width and an index into it
  // still gives the column.
  static std::string Text(const ScreenImage& s, int row, int col, int width) {
    std::string text;
    for (int c = col; c < col + width; ++c) {
      uint8_t ch = 0;
      uint8_t attr = 0;
      text.push_back(CellAt(s, row, c, ch, attr) ? static_cast<char>(ch) : '?');
    }
    return text;
  }

  static LibraryContents contents;
};

LibraryContents MarkbookLibrary::contents;

TEST_F(MarkbookLibrary, HasTwentyFiveScreensThatDecodeWhole) {
  ASSERT_EQ(contents.screens.size(), 25u);
  for (int n = 1; n <= 25; ++n) {
    const ScreenImage& s = Screen(n);
    EXPECT_EQ(s.chars.size(), static_cast<size_t>(s.width) * s.height) << "screen " << n;
    EXPECT_EQ(s.attrs.size(), s.chars.size()) << "screen " << n;
  }
}

TEST_F(MarkbookLibrary, FullScreenPagesCoverTheWholeScreen) {
  for (int n : {24, 16, 18, 20, 17, 12, 13, 3, 7, 11, 8, 1, 9, 21, 22, 23, 25}) {
    const ScreenImage& s = Screen(n);
    EXPECT_TRUE(s.row == 1 && s.col == 1 && s.width == 80 && s.height == 25)
        << "screen " << n << " is " << s.width << " x " << s.height << " at " << s.row << ","
        << s.col;
  }
}

TEST_F(MarkbookLibrary, BackdropsLeaveFieldAndResultCellsBlankOnBlue) {
  for (const Backdrop& b : Backdrops()) {
    const ScreenImage& s = Screen(b.screen);
    std::vector<Cells> cells = FieldCells();
    cells.push_back(kLetter);
    cells.push_back(kFinal);
    cells.insert(cells.end(), b.averages.begin(), b.averages.end());
    for (const Cells& c : cells) {
      for (int col = c.col; col < c.col + c.width; ++col) {
        uint8_t ch = 0;
        uint8_t attr = 0;
        ASSERT_TRUE(CellAt(s, c.row, col, ch, attr)) << b.layout;
        EXPECT_TRUE(ch == ' ' || ch == 0) << b.layout << ": row " << c.row << ", column " << col
                                          << " holds '" << static_cast<char>(ch) << "'";
        // Bits 4 to 6 are the background colour, and 1 is blue: 1Fh gives 1, and so does 9Fh,
        // because the mask drops bit 7.
        EXPECT_EQ((attr >> 4) & 7, 1) << b.layout << ": row " << c.row << ", column " << col
                                      << " has attribute " << static_cast<int>(attr);
      }
    }
  }
}

TEST_F(MarkbookLibrary, BackdropsShowOnlyTheAveragesTheirLayoutWrites) {
  for (const Backdrop& b : Backdrops()) {
    const ScreenImage& s = Screen(b.screen);
    for (const Cells& c : AllAverageCells()) {
      bool written = false;
      for (const Cells& w : b.averages) {
        written = written || (w.row == c.row && w.col == c.col);
      }
      if (written) {
        continue;
      }
      // Row 20's text field covers part of the period-average cells; look past it.
      int first = c.row == 20 && c.col == 65 ? 70 : c.col;
      for (int col = first; col < c.col + c.width; ++col) {
        uint8_t ch = 0;
        uint8_t attr = 0;
        ASSERT_TRUE(CellAt(s, c.row, col, ch, attr));
        EXPECT_NE((attr >> 4) & 7, 1) << b.layout << ": row " << c.row << ", column " << col
                                      << " looks like a result cell but none is written there";
      }
    }
  }
}

TEST_F(MarkbookLibrary, CutOffLettersStandAboveTheirFields) {
  const char* letters[] = {"A ", "A-", "B+", "B ", "B-", "C+", "C ", "C-", "D+", "D ", "D-", "F "};
  for (const Backdrop& b : Backdrops()) {
    for (int k = 0; k < 12; ++k) {
      // Entries 91 to 102 are the twelve cut-offs, in the order of the letters above. The letters
      // are padded to two characters because Text returns two.
      const FieldDef& f = FieldTable[91 + k];
      EXPECT_EQ(Text(Screen(b.screen), f.row - 1, f.column, 2), letters[k])
          << b.layout << ", cut-off " << k + 1;
    }
  }
}

TEST_F(MarkbookLibrary, MessagesCoverTheResultsMenuExactly) {
  const ScreenImage& bar = Screen(2);
  for (int n : {5, 4, 15, 6, 19}) {
    const ScreenImage& s = Screen(n);
    // With equal rectangles, drawing one over the other leaves no rest of the first behind.
    EXPECT_TRUE(s.row == bar.row && s.col == bar.col && s.width == bar.width &&
                s.height == bar.height)
        << "screen " << n;
  }
  std::vector<Cells> cells = FieldCells();
  cells.push_back(kLetter);
  cells.push_back(kFinal);
  std::vector<Cells> averages = AllAverageCells();
  cells.insert(cells.end(), averages.begin(), averages.end());
  for (const Cells& c : cells) {
    EXPECT_FALSE(Covers(bar, c)) << "the menu bar covers row " << c.row << ", column " << c.col;
  }
}

TEST_F(MarkbookLibrary, MenusAndMessagesSayWhatTheyAre) {
  struct Case {
    int screen;
    const char* text;
  };
  const std::vector<Case> cases = {
      {2, "S Save"}, {2, "Q Quit"}, {5, "S Start"},        {4, "F10 done"}, {15, "must total 100"},
      {6, "Saving"}, {19, "Saved"}, {12, "Press any key"}, {10, "roster"},
  };
  for (const Case& c : cases) {
    const ScreenImage& s = Screen(c.screen);
    std::string all(s.chars.begin(), s.chars.end());
    EXPECT_NE(all.find(c.text), std::string::npos) << "screen " << c.screen << ": " << c.text;
  }
}

TEST_F(MarkbookLibrary, OpeningScreenShowsTheBuiltVersionCentredInItsFrame) {
  // Row 18 inside the frame, columns 10 to 69: the version the build was configured with.
  const std::string line = Text(Screen(12), 18, 10, 60);
  const std::string version = std::string("Version ") + MARKBOOK_VERSION;
  const size_t at = line.find(version);
  ASSERT_NE(at, std::string::npos) << line;
  const size_t right = line.size() - at - version.size();
  // An odd number of spare columns leaves the extra blank on the right: 13 characters in 60 leave
  // 47, 23 before and 24 after.
  EXPECT_TRUE(at == right || at + 1 == right) << "not centred: " << line;
  // Together with the next check this makes the version the only text on the row.
  EXPECT_EQ(line.find_first_not_of(' '), at) << line;
  EXPECT_EQ(line.find_last_not_of(' '), at + version.size() - 1) << line;
}

}  // namespace
}  // namespace mb
