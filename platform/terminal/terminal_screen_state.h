#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_conventions.h"
#include "platform/terminal/terminal_pen.h"
#include "platform/terminal/terminal_screen.h"

// ncurses' TERMINAL, declared here so that term.h's capability macros stay in the .cpp files.
struct term;

namespace mb {

// The cursor shapes the screen asks for; kUnknown is also the user's own default shape.
enum class CursorShape { kUnknown, kBlock, kUnderline };

// Everything the terminal screen knows, shared by its capability, pen and drawing parts.
struct TerminalScreen {
  term* terminal = nullptr;
  int out_fd = -1;
  int in_fd = -1;
  termios shell_modes{};
  bool have_modes = false;
  bool suspended = false;  // the shell has the terminal
  Caps caps;
  ColourDepth depth = ColourDepth::kMonochrome;
  bool linux_console = false;
  BellStyle bell_style = BellStyle::kAudible;
  int rows = 0;
  int cols = 0;
  bool too_small = false;
  int least_rows = kScreenRows;           // below this many rows (or 80 columns) it is too small
  bool notice_offers_quit = false;        // the notice names the keys that quit (at the start)
  std::string program_name = "MARKBOOK";  // as the too-small notice names it
  std::string out;                        // what goes to the terminal in one write
  // setaf and setab of each colour number, worked out when a colour is first used (empty until
  // then): terminfo's parameter engine costs more than a whole frame.
  std::array<std::string, 256> foreground_sequence;
  std::array<std::string, 256> background_sequence;
  // The pen and visibility of each attribute byte, worked out when it is first drawn.
  std::array<Pen, 256> attribute_pen;
  std::array<bool, 256> attribute_hidden{};
  std::array<bool, 256> attribute_known{};
  int pen_attribute = -1;  // the attribute whose pen the terminal has, -1 unknown
  bool ansi_cup = false;   // cup is the common "CSI row ; col H", formatted without terminfo
  // What the terminal shows now, to send only what changed.
  std::vector<uint8_t> shown;
  int shown_cols = 0;
  bool shown_valid = false;
  Pen pen;
  bool pen_known = false;
  int cursor_row = -1;  // where the terminal's cursor is, 0-based; -1 unknown
  int cursor_col = -1;
  int cursor_visible_shown = -1;  // -1 unknown
  CursorShape shape_shown = CursorShape::kUnknown;
  bool shape_changed = false;  // a shape was set, so the default must come back at the end
};

}  // namespace mb
