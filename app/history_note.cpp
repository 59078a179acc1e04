#include "app/history_note.h"

#include <string>

#include "app/form_colours.h"
#include "platform/pc/console.h"
#include "platform/pc/message_fit.h"

namespace mb {
namespace {

constexpr int kNoteRow = 2;
constexpr int kNoteCol = 3;
constexpr int kNoteWidth = kScreenCols - 4;  // inside the frame's corners
constexpr int kNoteForeground = 14;          // yellow on red: a warning, not a failure
constexpr int kNoteBackground = 4;

}  // namespace

void ShowHistoryNotKept(std::string_view reason) {
  std::string note =
      " " + FitMessageLine("History not kept: " + std::string(reason), kNoteWidth - 2) + " ";
  note.resize(static_cast<size_t>(kNoteWidth), ' ');
  SetTextColours(kNoteForeground, kNoteBackground);
  WriteTextAt(kNoteRow, kNoteCol, note);
  SetTextColours(kFormForeground, kFormBackground);
}

}  // namespace mb
