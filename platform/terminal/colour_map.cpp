#include "platform/terminal/colour_map.h"

#include <array>
#include <cstddef>

namespace mb {
namespace {

// PC order is black, blue, green, cyan, red, magenta, brown, grey; curses swaps blue and red,
// cyan and yellow.
constexpr std::array<int, 8> kCursesOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The 256-colour cube's #af5f00, nearest to the CGA brown #aa5500 (colour 3 is the theme's
// yellow).
constexpr int kCubeBrown = 130;
constexpr int kPcBrown = 6;

// Brightness of the 16 CGA colours (ITU-R 601 luma), to keep text readable without colour.
constexpr std::array<int, 16> kLuma = {0,  19,  100, 119, 51,  70,  101, 170,
                                       85, 104, 185, 198, 136, 155, 236, 255};

// Eight colours leave no room for pair 0 (the terminal's default): pairs are fg * 8 + bg and
// black on black borrows grey on black's pair.
constexpr int kGreyOnBlackPair8 = 7 * 8;

}  // namespace

ColourDepth ChooseColourDepth(bool has_colours, int colour_count, int pair_count) {
  if (!has_colours) {
    return ColourDepth::kMonochrome;
  }
  if (colour_count >= 256 && pair_count > PairCount(ColourDepth::kPalette256)) {
    return ColourDepth::kPalette256;
  }
  if (colour_count >= 16 && pair_count > PairCount(ColourDepth::kSixteen)) {
    return ColourDepth::kSixteen;
  }
  if (colour_count >= 8 && pair_count > PairCount(ColourDepth::kEight)) {
    return ColourDepth::kEight;
  }
  return ColourDepth::kMonochrome;
}

int CursesColour(int pc_colour, ColourDepth depth) {
  const int base = kCursesOfPc[pc_colour & 7];
  const bool bright = (pc_colour & 8) != 0;
  switch (depth) {
    case ColourDepth::kMonochrome:
    case ColourDepth::kEight:
      return base;
    case ColourDepth::kPalette256:
      if (pc_colour == kPcBrown) {
        return kCubeBrown;
      }
      break;
    case ColourDepth::kSixteen:
      break;
  }
  return bright ? base + 8 : base;
}

int PairCount(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kMonochrome:
      return 0;
    case ColourDepth::kEight:
      return 63;
    case ColourDepth::kSixteen:
    case ColourDepth::kPalette256:
      return 128;
  }
  return 0;
}

PairColours ColoursOfPair(int pair, ColourDepth depth) {
  if (depth == ColourDepth::kEight) {
    return PairColours{CursesColour(pair / 8, depth), CursesColour(pair % 8, depth)};
  }
  const int index = pair - 1;
  return PairColours{CursesColour(index / 8, depth), CursesColour(index % 8, depth)};
}

CellStyle StyleForAttribute(uint8_t attribute, ColourDepth depth) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  style.hidden = foreground == background;
  switch (depth) {
    case ColourDepth::kMonochrome:
      style.bold = foreground >= 8;
      style.reverse =
          kLuma[static_cast<size_t>(background)] > kLuma[static_cast<size_t>(foreground)];
      break;
    case ColourDepth::kEight:
      style.bold = foreground >= 8;
      style.pair = (foreground & 7) * 8 + background;
      if (style.pair == 0) {
        style.pair = kGreyOnBlackPair8;
        // Dark grey on black: grey, dimmed, since bold black is invisible on many terminals.
        style.bold = false;
        style.dim = !style.hidden;
      }
      break;
    case ColourDepth::kSixteen:
    case ColourDepth::kPalette256:
      style.pair = 1 + foreground * 8 + background;
      break;
  }
  return style;
}

}  // namespace mb
