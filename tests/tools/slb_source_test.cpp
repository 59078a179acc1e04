/*
 * Checks the text form of a screen in both directions: sources are parsed into a ScreenImage, and
 * images are formatted to text and parsed again. The good sample is compared field by field, while
 * a table of bad sources pins the file name, line and start of each error. The tests share only
 * constant text and one helper, so their order does not matter.
 */
#include "tools/slb_source.h"

#include <gtest/gtest.h>

#include <string>

namespace mb {
namespace {

// Width counts characters, not UTF-8 bytes: the first row is four wide though its characters take
// two or three bytes each. The second row holds both a real blank and U+2400, which must give the
// different codes 20h and 00h.
constexpr char kGoodSource[] = R"(# A small boxed message.
screen hello_box
at 3 10
size 4 2
legend b 1F   # white on blue
legend r 4E
chars
|┌─ä┐|
|A ␀é|
attrs
|bbrr|
|bbbr|
)";

TEST(ParseScreenSource, ReadsAWholeScreen) {
  ScreenImage screen;
  std::string error;
  ASSERT_TRUE(ParseScreenSource(kGoodSource, "hello.screen", screen, error)) << error;
  EXPECT_EQ(screen.name, "HELLO_BOX");
  EXPECT_EQ(screen.row, 3);
  EXPECT_EQ(screen.col, 10);
  EXPECT_EQ(screen.width, 4);
  EXPECT_EQ(screen.height, 2);
  EXPECT_FALSE(screen.has_palette);
  EXPECT_EQ(screen.chars, (std::vector<uint8_t>{0xDA, 0xC4, 0x84, 0xBF, 'A', ' ', 0x00, 0x82}));
  EXPECT_EQ(screen.attrs, (std::vector<uint8_t>{0x1F, 0x1F, 0x4E, 0x4E, 0x1F, 0x1F, 0x1F, 0x4E}));
}

TEST(ParseScreenSource, AcceptsCrLfLineEnds) {
  std::string text = kGoodSource;
  std::string crlf;
  for (char c : text) {
    // A parser that kept the CR would find it after the closing bar of each row.
    if (c == '\n') {
      crlf += '\r';
    }
    crlf += c;
  }
  ScreenImage screen;
  std::string error;
  EXPECT_TRUE(ParseScreenSource(crlf, "crlf.screen", screen, error)) << error;
}

// With a palette the attribute cells keep the legend's codes 1 and 3 and are not replaced by
// palette bytes. The three bytes given fill indexes 0 to 2, so index 3 is the first to show the
// filler.
TEST(ParseScreenSource, APaletteMakesTheLegendPaletteCodes) {
  const char* text =
      "screen P\nat 1 1\nsize 2 1\npalette 1F 70 4E\nlegend a 01\nlegend c 03\n"
      "chars\n|ab|\nattrs\n|ac|\n";
  ScreenImage screen;
  std::string error;
  ASSERT_TRUE(ParseScreenSource(text, "p.screen", screen, error)) << error;
  EXPECT_TRUE(screen.has_palette);
  EXPECT_EQ(screen.palette[0], 0x1F);
  EXPECT_EQ(screen.palette[2], 0x4E);
  EXPECT_EQ(screen.palette[3], 0x00) << "entries not given are 00";
  EXPECT_EQ(screen.attrs, (std::vector<uint8_t>{1, 3}));
}

// Only the start of the error is compared, so a case can pin the place and cause and leave the
// later wording free.
struct ErrorCase {
  const char* name;
  std::string text;
  std::string want;  // the start of the error, "file:line: ..."
};

std::string Source(const std::string& head, const std::string& chars, const std::string& attrs) {
  return head + "chars\n" + chars + "attrs\n" + attrs;
}

TEST(ParseScreenSource, ErrorsNameTheFileAndLine) {
  const std::string head = "screen S\nat 1 1\nsize 3 1\nlegend a 07\n";  // lines 1 to 4
  const std::vector<ErrorCase> cases = {
      {"unknown legend letter", Source(head, "|abc|\n", "|aqa|\n"),
       "s.screen:8: column 2: the legend has no 'q'"},
      {"character code page 437 lacks", Source(head, "|a€c|\n", "|aaa|\n"),
       "s.screen:6: column 2: '€' (U+20AC) is not in code page 437"},
      {"a tab is no glyph", Source(head, "|a\tc|\n", "|aaa|\n"),
       "s.screen:6: column 2: '\t' (U+0009)"},
      {"row too long", Source(head, "|abcd|\n", "|aaa|\n"),
       "s.screen:6: row 1 has 4 characters, the screen is 3 wide"},
      {"row too short", Source(head, "|ab|\n", "|aaa|\n"),
       "s.screen:6: row 1 has 2 characters, the screen is 3 wide"},
      {"attribute row too long", Source(head, "|abc|\n", "|aaaa|\n"),
       "s.screen:8: row 1 has 4 characters"},
      {"row without bars", Source(head, "abc\n", "|aaa|\n"), "s.screen:6: expected row 1 of 1"},
      {"screen off the right edge",
       Source("screen S\nat 1 79\nsize 3 1\nlegend a 07\n", "|abc|\n", "|aaa|\n"),
       "s.screen:5: the screen at row 1, column 79, 3 x 1 lies off the 80 x 25 screen"},
      {"screen off the bottom",
       Source("screen S\nat 24 1\nsize 3 3\nlegend a 07\n", "|abc|\n|abc|\n|abc|\n",
              "|aaa|\n|aaa|\n|aaa|\n"),
       "s.screen:5: the screen at row 24, column 1, 3 x 3 lies off the 80 x 25 screen"},
      {"position off the screen", "screen S\nat 26 1\n", "s.screen:2: the position 26, 1"},
      {"size too wide", "screen S\nsize 81 1\n", "s.screen:2: the size 81 x 1"},
      {"zero size", "screen S\nsize 0 1\n", "s.screen:2: the size 0 x 1"},
      {"unknown keyword", "screen S\ncolour 7\n", "s.screen:2: unknown keyword \"colour\""},
      {"bad number", "screen S\nat one 1\n", "s.screen:2: expected \"at ROW COL\""},
      {"legend value not hex", "legend a 7\n", "s.screen:1: expected \"legend KEY XX"},
      {"legend key twice", "legend a 07\nlegend a 1F\n", "s.screen:2: legend 'a' is given twice"},
      {"palette code outside 1 to 20",
       Source("screen S\nat 1 1\nsize 3 1\npalette 1F\nlegend a 15\n", "|abc|\n", "|aaa|\n"),
       "s.screen:5: legend 'a' is 15, but with a palette"},
      {"bad palette entry", "palette 1F XY\n", "s.screen:1: palette entry 2 \"XY\""},
      {"name with a blank", "screen A B\n", "s.screen:1: expected \"screen NAME"},
      {"name with a dot", "screen A.B\n", "s.screen:1: a name holds only letters"},
      {"name escape without digits", "screen A%G1\n", "s.screen:1: '%' in a name begins two"},
      {"name escape cut short", "screen A%4\n", "s.screen:1: '%' in a name begins two"},
      {"name of 256 bytes", "screen " + std::string(256, 'N') + "\n",
       "s.screen:1: a name has at most 255 bytes"},
      {"chars before size", "screen S\nat 1 1\nchars\n", "s.screen:3: \"chars\" before \"size"},
      {"attrs before chars", "screen S\nattrs\n", "s.screen:2: \"attrs\" before \"chars\""},
      {"no attribute rows", head + "chars\n|abc|\n",
       "s.screen:6: the source ends before its \"attrs\""},
      {"missing attribute rows", head + "chars\n|abc|\nattrs\n",
       "s.screen:7: the source ends after 0 of 1 rows"},
      {"text after the rows", Source(head, "|abc|\n", "|aaa|\nlegend b 07\n"),
       "s.screen:9: nothing but comments"},
      {"invalid UTF-8",
       Source(head,
              "|a\xff"
              "c|\n",
              "|aaa|\n"),
       "s.screen:6: invalid UTF-8"},
      {"empty source", "", "s.screen:1: the source ends before its \"chars\""},
  };
  for (const ErrorCase& c : cases) {
    ScreenImage screen;
    std::string error;
    EXPECT_FALSE(ParseScreenSource(c.text, "s.screen", screen, error)) << c.name;
    // A count beyond the end is allowed in substr, so an error that is too short fails the
    // comparison without throwing.
    EXPECT_EQ(error.substr(0, c.want.size()), c.want) << c.name << "\n  got: " << error;
  }
}

TEST(ParseScreenSource, NamesKeepAnyBytesThroughEscapes) {
  struct Case {
    const char* word;
    std::string want;
    const char* written;  // how a decompiled source writes the name
  };
  // Plain letters become upper case but an escaped byte stays as it is: %6Do gives a small m and a
  // capital O, so the m must be written back as an escape. Two bare quotes mean the empty name,
  // while %22%22 is a name of two quote characters. The explicit length 4 keeps the 00h byte,
  // where a string built from the bare literal would end.
  const Case cases[] = {
      {"menu_1", "MENU_1", "MENU_1"},
      {"\"\"", "", "\"\""},
      {"MENU%2ESCR", "MENU.SCR", "MENU%2ESCR"},
      {"%6Do%00%ff", std::string("mO\0\xFF", 4), "%6DO%00%FF"},
      {"%22%22", "\"\"", "%22%22"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("screen ") + c.word +
                             "\nat 1 1\nsize 1 1\nlegend a 07\nchars\n|x|\nattrs\n|a|\n";
    ScreenImage screen;
    std::string error;
    ASSERT_TRUE(ParseScreenSource(text, "n.screen", screen, error)) << c.word << ": " << error;
    EXPECT_EQ(screen.name, c.want) << c.word;
    EXPECT_EQ(SourceNameText(screen.name), c.written) << c.word;
  }
}

TEST(FormatScreenSource, ReadsBackToTheSameScreen) {
  ScreenImage screen;
  screen.name = "EVERY_CODE";
  screen.row = 5;
  screen.col = 1;
  screen.width = 64;
  screen.height = 4;
  // 64 x 4 is 256 cells, so each character code and each attribute value occurs exactly once.
  for (int code = 0; code < 256; ++code) {
    screen.chars.push_back(static_cast<uint8_t>(code));
    screen.attrs.push_back(static_cast<uint8_t>(255 - code));  // 256 legend keys
  }
  std::string text;
  std::string error;
  ASSERT_TRUE(FormatScreenSource(screen, text, error)) << error;
  ScreenImage back;
  ASSERT_TRUE(ParseScreenSource(text, "every.screen", back, error)) << error;
  EXPECT_EQ(back.name, screen.name);
  EXPECT_EQ(back.row, screen.row);
  EXPECT_EQ(back.width, screen.width);
  EXPECT_EQ(back.chars, screen.chars) << "code 00h and 20h must stay apart";
  EXPECT_EQ(back.attrs, screen.attrs);

  screen.has_palette = true;
  screen.palette = {0x1F, 0x70, 0x4E};
  // Palette codes run from 1 to 20, so the attribute values 0 to 255 from above give way to one
  // code in that range.
  screen.attrs.assign(screen.attrs.size(), 2);
  ASSERT_TRUE(FormatScreenSource(screen, text, error)) << error;
  ASSERT_TRUE(ParseScreenSource(text, "palette.screen", back, error)) << error;
  EXPECT_TRUE(back.has_palette);
  EXPECT_EQ(back.palette, screen.palette);
  EXPECT_EQ(back.attrs, screen.attrs);
}

}  // namespace
}  // namespace mb
