#include "roster/pick_list.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/key_string.h"

namespace mb {
namespace {

// The colours of the class list: white on blue, heads yellow, the selection as a bar.
constexpr int kTextColour = 15;
constexpr int kBackColour = 1;
constexpr int kHeadColour = 14;
constexpr int kBarText = 0;
constexpr int kBarBack = 7;
constexpr int kTextCol = 3;
constexpr int kTextWidth = kScreenCols - 4;

std::string Fit(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(width)));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string FrameLine(char left, char fill, char right) {
  std::string line(kScreenCols, fill);
  line.front() = left;
  line.back() = right;
  return line;
}

void DrawFrame(const PickList& list) {
  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(1, 1, FrameLine('\xC9', '\xCD', '\xBB'));
  for (int row = 2; row <= 22; ++row) {
    WriteTextAt(row, 1, FrameLine('\xBA', ' ', '\xBA'));
  }
  WriteTextAt(3, 1, FrameLine('\xC7', '\xC4', '\xB6'));
  WriteTextAt(23, 1, FrameLine('\xC8', '\xCD', '\xBC'));
  WriteTextAt(24, 1, std::string(kScreenCols, ' '));
  WriteTextAt(24, 2, Fit(" " + list.keys, kScreenCols - 2));
  SetTextColours(kHeadColour, kBackColour);
  WriteTextAt(1, 3, " " + list.title.substr(0, kTextWidth - 2) + " ");
  WriteTextAt(2, kTextCol, Fit(list.heads, kTextWidth));
}

void DrawLines(const PickList& list) {
  const int count = static_cast<int>(list.lines.size());
  for (int i = 0; i < kListRows && list.view.top + i < count; ++i) {
    const int index = list.view.top + i;
    if (index == list.view.selected) {
      SetTextColours(kBarText, kBarBack);
    } else {
      SetTextColours(kTextColour, kBackColour);
    }
    WriteTextAt(kListTopRow + i, 2,
                " " + Fit(list.lines[static_cast<size_t>(index)], kTextWidth) + " ");
  }
  if (count > kListRows) {
    const int last = std::min(count, list.view.top + kListRows);
    const std::string range = " " + std::to_string(list.view.top + 1) + "-" + std::to_string(last) +
                              " of " + std::to_string(count) + " ";
    SetTextColours(kHeadColour, kBackColour);
    WriteTextAt(23, kScreenCols - 1 - static_cast<int>(range.size()), range);
  }
}

}  // namespace

PickOutcome PickFromList(PickList& list, std::string_view status) {
  const int count = static_cast<int>(list.lines.size());
  RevealSelection(list.view, count);
  for (;;) {
    DrawFrame(list);
    DrawLines(list);
    DrawStatusLine(status);
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      return PickOutcome::kStopped;
    }
    if (MoveSelection(key, count, list.view)) {
      continue;
    }
    if (key == CharKey(kEnterCode) && count > 0) {
      return PickOutcome::kChosen;
    }
    if (key == CharKey(kEscCode) || key == "q" || key == "Q") {
      return PickOutcome::kLeft;
    }
  }
}

}  // namespace mb
