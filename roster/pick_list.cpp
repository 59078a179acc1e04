/*
 * Shows a full-screen list of choices and handles keys until one is chosen, the list is left or
 * the run stops. Each turn measures the console, fits the view to it, repaints and waits for one
 * key. Scrolling and move keys are shared with the class list.
 */
#include "roster/pick_list.h"

#include <algorithm>

#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "roster/line_prompt.h"
#include "roster/list_geometry.h"
#include "roster/list_style.h"
#include "roster/window_frame.h"

namespace mb {
namespace {

constexpr int kTextCol = 3;

// Like the class list, the pick list takes the whole window.
int TextWidth(const ListGeometry& at) {
  return at.cols - 4;
}

void DrawFrame(const PickList& list, const ListGeometry& at) {
  DrawWindowFrame(at.cols, at.bottom_frame_row, 3);
  // Blanks the whole row first, since the key text below leaves the outermost column on each side
  // untouched.
  WriteTextAt(at.key_row, 1, std::string(static_cast<size_t>(at.cols), ' '));
  WriteTextAt(at.key_row, 2, Fit(" " + list.keys, at.cols - 2));
  SetTextColours(kHeadColour, kBackColour);
  // Two characters are held back for the blanks around the title.
  WriteTextAt(1, 3, " " + list.title.substr(0, static_cast<size_t>(TextWidth(at) - 2)) + " ");
  WriteTextAt(2, kTextCol, Fit(list.heads, TextWidth(at)));
}

void DrawLines(const PickList& list, const ListGeometry& at) {
  const int count = static_cast<int>(list.lines.size());
  for (int i = 0; i < list.view.rows && list.view.top + i < count; ++i) {
    const int index = list.view.top + i;
    if (index == list.view.selected) {
      SetTextColours(kBarText, kBarBack);
    } else {
      SetTextColours(kTextColour, kBackColour);
    }
    // The blanks on both sides stretch the bar across the frame's inside: at 80 columns, 1 + 76 +
    // 1 characters fill columns 2 to 79.
    WriteTextAt(kListTopRow + i, 2,
                " " + Fit(list.lines[static_cast<size_t>(index)], TextWidth(at)) + " ");
  }
  if (count > list.view.rows) {
    const int last = std::min(count, list.view.top + list.view.rows);
    const std::string range = " " + std::to_string(list.view.top + 1) + "-" + std::to_string(last) +
                              " of " + std::to_string(count) + " ";
    SetTextColours(kHeadColour, kBackColour);
    WriteTextAt(at.bottom_frame_row, at.cols - 1 - static_cast<int>(range.size()), range);
  }
}

}  // namespace

PickOutcome PickFromList(PickList& list, std::string_view status) {
  const int count = static_cast<int>(list.lines.size());
  for (;;) {
    const ListGeometry at = CurrentListGeometry();
    // Set before RevealSelection, which scrolls by this row count, and renewed each turn so that a
    // resized window is followed.
    list.view.rows = at.list_rows;
    RevealSelection(list.view, count);
    DrawFrame(list, at);
    DrawLines(list, at);
    DrawStatusLine(status);
    const KeyString key = WaitKey();
    // An empty key is taken as a stop, even without a stop request.
    if (key.empty() || StopRequested()) {
      return PickOutcome::kStopped;
    }
    if (IsCtrlC(key)) {
      QuitFromAnywhere();
      return PickOutcome::kStopped;
    }
    if (MoveSelection(key, count, list.view)) {
      continue;
    }
    // Enter does nothing in an empty list, so kChosen comes with a selection that is a valid index
    // into the lines.
    if (key == CharKey(kEnterCode) && count > 0) {
      return PickOutcome::kChosen;
    }
    if (key == CharKey(kEscCode) || key == "q" || key == "Q") {
      return PickOutcome::kLeft;
    }
  }
}

}  // namespace mb
