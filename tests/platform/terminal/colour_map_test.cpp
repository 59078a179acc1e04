/*
 * Checks how PC text attributes, one byte with foreground, background and blink, become curses
 * colour pairs and styles. ChooseColourDepth first sorts the terminal into one of four depths, and
 * that depth then steers CursesColour, StyleForAttribute, PairCount and ColoursOfPair. The tests
 * go from an attribute to a style and from its pair back to the two colours, so the numbering of
 * pairs must agree in both directions. Where colours run out, bold, dim, reverse and hidden have
 * to carry the difference.
 */
#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace mb {
namespace {

// curses colour numbers
constexpr int kBlack = 0;
// curses counts red as 1 and blue as 4, while the PC has blue as 1 and red as 4. Cyan and yellow,
// 3 and 6, change places in the same way; black, green, magenta and white keep their numbers.
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr int kYellow = 3;
constexpr int kBlue = 4;
constexpr int kMagenta = 5;
constexpr int kCyan = 6;
constexpr int kWhite = 7;

TEST(ColourMapTest, DepthFollowsWhatTheTerminalReports) {
  struct Case {
    const char* name;
    bool has_colours;
    int colours;
    int pairs;
    ColourDepth want;
  };
  // The number of pairs can lower the depth that the colours alone would allow. Sixteen
  // foregrounds on eight backgrounds need 128 pairs, so 16 colours with 64 pairs fall back to
  // eight, and 32 pairs are too few even for that.
  const Case cases[] = {
      {"xterm-256color", true, 256, 65536, ColourDepth::kPalette256},
      {"xterm-16color", true, 16, 256, ColourDepth::kSixteen},
      {"xterm, linux, screen", true, 8, 64, ColourDepth::kEight},
      {"vt100", false, 0, 0, ColourDepth::kMonochrome},
      {"colours but too few pairs", true, 256, 32, ColourDepth::kMonochrome},
      {"16 colours with 64 pairs", true, 16, 64, ColourDepth::kEight},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColourDepth(c.has_colours, c.colours, c.pairs), c.want) << c.name;
  }
}

TEST(ColourMapTest, PcColoursBecomeCursesColours) {
  struct Case {
    int pc;
    int sixteen;
    int eight;
    int palette256;
  };
  // Bright colours keep their 8 where the depth has room for it: PC colour 12 is 8 + 4, light red,
  // which gives 9 with sixteen colours and plain red, 1, with eight. PC colour 6 is the only row
  // here where the 256-colour palette differs from the sixteen.
  const Case cases[] = {
      {0, kBlack, kBlack, kBlack},
      {1, kBlue, kBlue, kBlue},
      {2, kGreen, kGreen, kGreen},
      {3, kCyan, kCyan, kCyan},
      {4, kRed, kRed, kRed},
      {5, kMagenta, kMagenta, kMagenta},
      {6, kYellow, kYellow, 130},
      {7, kWhite, kWhite, kWhite},
      {8, 8 + kBlack, kBlack, 8 + kBlack},
      {9, 8 + kBlue, kBlue, 8 + kBlue},
      {12, 8 + kRed, kRed, 8 + kRed},
      {14, 8 + kYellow, kYellow, 8 + kYellow},
      {15, 8 + kWhite, kWhite, 8 + kWhite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursesColour(c.pc, ColourDepth::kSixteen), c.sixteen) << "PC colour " << c.pc;
    EXPECT_EQ(CursesColour(c.pc, ColourDepth::kEight), c.eight) << "PC colour " << c.pc;
    EXPECT_EQ(CursesColour(c.pc, ColourDepth::kPalette256), c.palette256) << "PC colour " << c.pc;
  }
}

// With 16 colours every foreground on every background is a pair of its own with exactly those
// colours, and nothing is faked with attributes.
TEST(ColourMapTest, SixteenColoursGiveEveryCombinationItsOwnPair) {
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kPalette256}) {
    std::set<int> pairs;
    // Backgrounds stop at 7 because the top bit of the attribute is the blink bit, not a bright
    // background.
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        // The background goes in the high four bits and the foreground in the low four: background
        // 1 with foreground 15 is 0x1F.
        const auto attribute = static_cast<uint8_t>(background << 4 | foreground);
        const CellStyle style = StyleForAttribute(attribute, depth);
        // ASSERT stops the test here, so that ColoursOfPair is never asked about a number outside
        // 1 to PairCount.
        ASSERT_GE(style.pair, 1) << "attribute " << int{attribute};
        ASSERT_LE(style.pair, PairCount(depth)) << "attribute " << int{attribute};
        const PairColours colours = ColoursOfPair(style.pair, depth);
        EXPECT_EQ(colours.foreground, CursesColour(foreground, depth))
            << "attribute " << int{attribute};
        EXPECT_EQ(colours.background, CursesColour(background, depth))
            << "attribute " << int{attribute};
        EXPECT_FALSE(style.bold || style.dim || style.reverse || style.blink)
            << "attribute " << int{attribute};
        pairs.insert(style.pair);
      }
    }
    // The set drops duplicates, so 8 times 16 = 128 entries mean that no two combinations share a
    // pair.
    EXPECT_EQ(pairs.size(), 128u);
  }
}

// Eight colours: the colour in the low three bits, a bright foreground as bold, and no pair 0
// (which is the terminal's own default and cannot be set).
TEST(ColourMapTest, EightColoursShowBrightAsBoldWithinTheAvailablePairs) {
  const ColourDepth depth = ColourDepth::kEight;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const auto attribute = static_cast<uint8_t>(background << 4 | foreground);
      const CellStyle style = StyleForAttribute(attribute, depth);
      ASSERT_GE(style.pair, 1) << "attribute " << int{attribute};
      ASSERT_LE(style.pair, PairCount(depth)) << "attribute " << int{attribute};
      // This passes over 0x00 and 0x08, since bright black has the same low three bits as black.
      // Their pair number has been checked by now, but their colours follow other rules.
      if ((foreground & 7) == 0 && background == 0) {
        continue;  // black on black has its own rule below
      }
      const PairColours colours = ColoursOfPair(style.pair, depth);
      // Foreground 12 is looked up as 12 & 7 = 4, red, and its brightness shows only in the bold
      // flag.
      EXPECT_EQ(colours.foreground, CursesColour(foreground & 7, depth))
          << "attribute " << int{attribute};
      EXPECT_EQ(colours.background, CursesColour(background, depth))
          << "attribute " << int{attribute};
      EXPECT_EQ(style.bold, foreground >= 8) << "attribute " << int{attribute};
    }
  }
  // Eight by eight colours make 64 combinations, but with pair 0 ruled out a terminal with 64
  // pairs has only 63 to set. That is why black on black gets no pair of its own and has to borrow
  // one.
  EXPECT_LT(PairCount(depth), 64);  // what xterm, linux and screen offer

  // Bold black on black might not be visible, so dark grey is shown as dim white instead.
  const CellStyle dark_grey = StyleForAttribute(0x08, depth);
  EXPECT_EQ(ColoursOfPair(dark_grey.pair, depth).foreground, kWhite);
  EXPECT_EQ(ColoursOfPair(dark_grey.pair, depth).background, kBlack);
  EXPECT_TRUE(dark_grey.dim);
  EXPECT_FALSE(dark_grey.hidden);
  // Only the background is checked: the text is hidden, so the foreground of the borrowed pair
  // does not matter.
  const CellStyle black_on_black = StyleForAttribute(0x00, depth);
  EXPECT_EQ(ColoursOfPair(black_on_black.pair, depth).background, kBlack);
  EXPECT_TRUE(black_on_black.hidden);
}

TEST(ColourMapTest, BlinkBitAndHiddenTextOnEveryDepth) {
  for (ColourDepth depth : {ColourDepth::kMonochrome, ColourDepth::kEight, ColourDepth::kSixteen,
                            ColourDepth::kPalette256}) {
    const int d = static_cast<int>(depth);
    // 0x9F is 0x1F with the top bit set. The bit may turn on blink but must not reach the
    // background colour, so both attributes share one pair.
    EXPECT_TRUE(StyleForAttribute(0x9F, depth).blink) << "depth " << d;
    EXPECT_FALSE(StyleForAttribute(0x1F, depth).blink) << "depth " << d;
    EXPECT_EQ(StyleForAttribute(0x9F, depth).pair, StyleForAttribute(0x1F, depth).pair)
        << "depth " << d;
    // Text is hidden when foreground and background are the same PC colour. In 0x19 they are 9 and
    // 1, which differ only in brightness; that text must stay visible even with eight colours,
    // where both become blue.
    EXPECT_TRUE(StyleForAttribute(0x11, depth).hidden) << "blue on blue, depth " << d;
    EXPECT_TRUE(StyleForAttribute(0x77, depth).hidden) << "grey on grey, depth " << d;
    EXPECT_FALSE(StyleForAttribute(0x19, depth).hidden) << "light blue on blue, depth " << d;
  }
}

// Without colour, text stays readable: light on dark is normal, dark on light reversed, bright
// foregrounds bold.
TEST(ColourMapTest, MonochromeKeepsTextReadable) {
  struct Case {
    const char* name;
    uint8_t attribute;
    bool bold;
    bool reverse;
  };
  // Bold follows the foreground alone, from 8 up. Reverse needs a light background with a darker
  // text: 0x78 is dark grey on grey and gets both, while white on grey, 0x7F, is light text and
  // stays unreversed.
  const Case cases[] = {
      {"grey on black", 0x07, false, false}, {"white on blue", 0x1F, true, false},
      {"black on grey", 0x70, false, true},  {"blue on grey", 0x71, false, true},
      {"yellow on red", 0x4E, true, false},  {"dark grey on grey", 0x78, true, true},
      {"red on black", 0x04, false, false},  {"black on cyan", 0x30, false, true},
      {"white on grey", 0x7F, true, false},
  };
  for (const Case& c : cases) {
    const CellStyle style = StyleForAttribute(c.attribute, ColourDepth::kMonochrome);
    // Pair 0 is the terminal's own default, so a monochrome style never asks for a colour pair.
    EXPECT_EQ(style.pair, 0) << c.name;
    EXPECT_EQ(style.bold, c.bold) << c.name;
    EXPECT_EQ(style.reverse, c.reverse) << c.name;
  }
}

}  // namespace
}  // namespace mb
