/*
 * Paints a framed blank window from the top row down. The rule is written after the loop, because
 * a blank interior row would otherwise overwrite it.
 */
#include "roster/window_frame.h"

#include "platform/pc/console.h"
#include "roster/list_style.h"

namespace mb {

void DrawWindowFrame(int cols, int bottom_row, int rule_row) {
  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(1, 1, FrameLine(cols, kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight));
  for (int row = 2; row < bottom_row; ++row) {
    WriteTextAt(row, 1, FrameLine(cols, kDoubleVertical, ' ', kDoubleVertical));
  }
  WriteTextAt(rule_row, 1, FrameLine(cols, kTeeLeft, kSingleHorizontal, kTeeRight));
  WriteTextAt(bottom_row, 1,
              FrameLine(cols, kDoubleBottomLeft, kDoubleHorizontal, kDoubleBottomRight));
}

}  // namespace mb
