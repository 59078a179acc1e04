/*
 * Lays a message over one form row and puts the row back later. Showing saves the row's characters
 * and attributes in the MessageLine; clearing writes those bytes back to video memory.
 */
#include "app/message_line.h"

#include <string>

#include "platform/pc/message_fit.h"

namespace mb {
namespace {

constexpr int kMessageForeground = 15;  // bright white on red: it is not part of the form
constexpr int kMessageBackground = 4;

size_t RowOffset() {
  // Each cell takes two bytes: at 80 columns, row 24 starts at 23 * 80 * 2 = 3680.
  return static_cast<size_t>(kMessageRow - 1) * kScreenCols * 2;
}

}  // namespace

void ShowMessageLine(MessageLine& line, std::string_view text) {
  // The braces select the initializer_list overload; without them this would call itself
  // endlessly.
  ShowMessageLine(line, {text});
}

void ShowMessageLine(MessageLine& line, std::initializer_list<std::string_view> wordings) {
  // When a message already shows, the row holds that message, so the form's saved cells are kept.
  if (!line.showing) {
    for (int col = 1; col <= kScreenCols; ++col) {
      line.covered[static_cast<size_t>(col - 1) * 2] = CellCharacter(kMessageRow, col);
      line.covered[static_cast<size_t>(col - 1) * 2 + 1] = CellAttribute(kMessageRow, col);
    }
  }
  std::string shown(" ");
  shown += FitMessageLine(wordings, kScreenCols - 1);
  shown.resize(kScreenCols, ' ');
  const ConsoleState& state = Console();
  const int foreground = state.foreground;
  const int background = state.background;
  const int row = state.cursor_row;
  const int col = state.cursor_col;
  SetTextColours(kMessageForeground, kMessageBackground);
  WriteTextAt(kMessageRow, 1, shown);
  SetTextColours(foreground, background);
  SetCursorPosition(row, col);
  line.showing = true;
}

void ClearMessageLine(MessageLine& line) {
  if (!line.showing) {
    return;
  }
  StoreVideoBytes(RowOffset(), line.covered.data(), line.covered.size());
  line.showing = false;
}

}  // namespace mb
