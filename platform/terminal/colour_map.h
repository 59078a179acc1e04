#pragma once

#include <cstdint>

namespace mb {

// How many colours the terminal can show, which decides how PC attributes are drawn.
enum class ColourDepth {
  kMonochrome,  // attributes only: bold, reverse, blink
  kEight,       // 8 colours: bright foregrounds as bold
  kSixteen,     // 16 foregrounds x 8 backgrounds from the terminal's own palette
  kPalette256,  // as kSixteen, with a true brown from the 256-colour cube
};

// The depth a terminal supports given what curses reports about it.
ColourDepth ChooseColourDepth(bool has_colours, int colour_count, int pair_count);

// How one PC attribute byte is drawn: a colour pair (0 on a monochrome terminal) and attributes.
struct CellStyle {
  int pair = 0;
  bool bold = false;
  bool dim = false;
  bool reverse = false;
  bool blink = false;
  bool hidden = false;  // the PC shows no glyph (foreground equals background): draw a blank
};

// The style of a PC attribute (bits 0-3 foreground, 4-6 background, 7 blink).
CellStyle StyleForAttribute(uint8_t attribute, ColourDepth depth);

// The colour pairs a depth uses are numbered 1 to PairCount(depth).
int PairCount(ColourDepth depth);

// The curses foreground and background colour numbers of one pair.
struct PairColours {
  int foreground;
  int background;
};
PairColours ColoursOfPair(int pair, ColourDepth depth);

// The curses colour number of a PC colour 0 to 15 (blue and red, cyan and brown trade places).
int CursesColour(int pc_colour, ColourDepth depth);

}  // namespace mb
