#pragma once

#include <cstdint>

namespace mb {

struct TerminalScreen;

// The attributes the terminal is drawing with; -1 colours are the terminal's defaults.
struct Pen {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool dim = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const Pen&) const = default;
};

// The pen that draws `attribute` at the screen's colour depth, with only the attributes the
// terminal has.
Pen PenForAttribute(const TerminalScreen& screen, uint8_t attribute);

// The pen of an attribute byte, worked out the first time it is asked for, with whether the PC
// shows its glyph (`hidden`: it draws a blank).
const Pen& AttributePen(TerminalScreen& screen, uint8_t attribute, bool& hidden);

// Sends the full attribute reset; the terminal's pen is then known to be the default.
void ResetPen(TerminalScreen& screen);

// Changes the terminal's attributes to `want`, turning off only by a full reset.
void UsePen(TerminalScreen& screen, const Pen& want);

}  // namespace mb
