/*
 * Works out which terminal attributes draw a PC attribute byte, and sends the fewest sequences
 * that get the terminal there. AttributePen caches the pen for each byte, and UsePen compares the
 * wanted pen with `screen.pen`, the record of what the terminal is drawing with. That record must
 * match the bytes already queued in `screen.out`, so attribute changes have to go through UsePen
 * or ResetPen, or else clear `pen_known`.
 */
#include "platform/terminal/terminal_pen.h"

#include "platform/terminal/colour_map.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_screen_state.h"
#include "platform/terminal/terminfo.h"

namespace mb {
namespace {

// Sends setaf or setab of `colour`, through terminfo the first time only.
void PutColour(TerminalScreen& screen, int colour, bool foreground) {
  std::string& sequence =
      (foreground ? screen.foreground_sequence : screen.background_sequence)[colour & 0xFF];
  // An empty entry means the colour has not been sent yet. What Put appends is copied from the
  // buffer, so later uses skip both tiparm and tputs.
  if (sequence.empty()) {
    const size_t before = screen.out.size();
    Put(screen, tiparm(foreground ? screen.caps.setaf : screen.caps.setab, colour));
    sequence = screen.out.substr(before);
    return;
  }
  screen.out += sequence;
}

}  // namespace

Pen PenForAttribute(const TerminalScreen& screen, uint8_t attribute) {
  const CellStyle style = StyleForAttribute(attribute, screen.depth);
  Pen pen;
  // In monochrome both colours stay -1, so UsePen sends no colour sequence for such a pen.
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

const Pen& AttributePen(TerminalScreen& screen, uint8_t attribute, bool& hidden) {
  // Entries are not recomputed once known, so they hold only while the screen's depth and
  // capabilities stay as they were.
  if (!screen.attribute_known[attribute]) {
    screen.attribute_pen[attribute] = PenForAttribute(screen, attribute);
    screen.attribute_hidden[attribute] = StyleForAttribute(attribute, screen.depth).hidden;
    screen.attribute_known[attribute] = true;
  }
  hidden = screen.attribute_hidden[attribute];
  return screen.attribute_pen[attribute];
}

void ResetPen(TerminalScreen& screen) {
  Put(screen, screen.caps.sgr0);
  screen.pen = Pen{};
  screen.pen_known = true;
  // No attribute byte equals -1, so DrawCell will look up the pen again before its next glyph.
  screen.pen_attribute = -1;
}

void UsePen(TerminalScreen& screen, const Pen& want) {
  if (screen.pen_known && screen.pen == want) {
    return;
  }
  const Pen& have = screen.pen;
  // There is no sequence here for ending a single attribute. Going from bold on colour 4 to plain
  // colour 4 therefore resets everything, and colour 4 is sent again below because the reset put
  // the recorded foreground back to -1.
  const bool turn_off = (have.bold && !want.bold) || (have.dim && !want.dim) ||
                        (have.reverse && !want.reverse) || (have.blink && !want.blink) ||
                        (have.foreground != -1 && want.foreground == -1) ||
                        (have.background != -1 && want.background == -1);
  if (!screen.pen_known || turn_off) {
    ResetPen(screen);
  }
  // From here on `screen.pen` is compared afresh, as a reset may just have changed it.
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
    PutColour(screen, want.foreground, true);
  }
  if (want.background != screen.pen.background && want.background >= 0) {
    PutColour(screen, want.background, false);
  }
  screen.pen = want;
  screen.pen_known = true;
  screen.pen_attribute = -1;
}

}  // namespace mb
