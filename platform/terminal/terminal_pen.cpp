#include "platform/terminal/terminal_pen.h"

#include "platform/terminal/colour_map.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_screen_state.h"

namespace mb {

Pen PenForAttribute(const TerminalScreen& screen, uint8_t attribute) {
  const CellStyle style = StyleForAttribute(attribute, screen.depth);
  Pen pen;
  if (screen.depth != ColourDepth::kMonochrome) {
    const PairColours colours = ColoursOfPair(style.pair, screen.depth);
    pen.foreground = colours.foreground;
    pen.background = colours.background;
  }
  pen.bold = style.bold && screen.caps.bold_on != nullptr;
  pen.dim = style.dim && screen.caps.dim_on != nullptr;
  pen.reverse = style.reverse && screen.caps.reverse_on != nullptr;
  pen.blink = style.blink && screen.caps.blink_on != nullptr;
  return pen;
}

void PreparePens(TerminalScreen& screen) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto byte = static_cast<uint8_t>(attribute);
    screen.attribute_pen[attribute] = PenForAttribute(screen, byte);
    screen.attribute_hidden[attribute] = StyleForAttribute(byte, screen.depth).hidden;
  }
}

void ResetPen(TerminalScreen& screen) {
  Put(screen, screen.caps.sgr0);
  screen.pen = Pen{};
  screen.pen_known = true;
}

void UsePen(TerminalScreen& screen, const Pen& want) {
  if (screen.pen_known && screen.pen == want) {
    return;
  }
  const Pen& have = screen.pen;
  const bool turn_off = (have.bold && !want.bold) || (have.dim && !want.dim) ||
                        (have.reverse && !want.reverse) || (have.blink && !want.blink) ||
                        (have.foreground != -1 && want.foreground == -1) ||
                        (have.background != -1 && want.background == -1);
  if (!screen.pen_known || turn_off) {
    ResetPen(screen);
  }
  if (want.bold && !screen.pen.bold) {
    Put(screen, screen.caps.bold_on);
  }
  if (want.dim && !screen.pen.dim) {
    Put(screen, screen.caps.dim_on);
  }
  if (want.reverse && !screen.pen.reverse) {
    Put(screen, screen.caps.reverse_on);
  }
  if (want.blink && !screen.pen.blink) {
    Put(screen, screen.caps.blink_on);
  }
  if (want.foreground != screen.pen.foreground && want.foreground >= 0) {
    screen.out += screen.foreground_sequence[want.foreground & 0xFF];
  }
  if (want.background != screen.pen.background && want.background >= 0) {
    screen.out += screen.background_sequence[want.background & 0xFF];
  }
  screen.pen = want;
  screen.pen_known = true;
}

}  // namespace mb
