/*
 * Lays out and paints the marks sheet as a pure function of the sheet, the view, the edit and the
 * console's size. SheetGeometryFor turns the size into rows and columns, RevealCursor moves the
 * view so that the cursor lies inside that layout, and DrawMarksSheet paints frame, heads, rows
 * and foot from both. Drawing only reads the view and indexes rows and slots with it unchecked, so
 * RevealCursor has to run first whenever the cursor, the row count or the window has changed.
 * Screen positions count from 1, rows and slots from 0.
 */
#include "roster/sheet_view.h"

#include <algorithm>
#include <string>

#include "class/score_slot.h"
#include "grading/field_numbers.h"
#include "platform/pc/console.h"
#include "platform/pc/message_fit.h"
#include "roster/list_style.h"
#include "roster/sheet_keys.h"

namespace mb {
namespace {

constexpr int kMaxNameWidth = 25;    // field 1's width; wider only parts the name from its marks
constexpr int kAverageWidth = 5;     // "  Avg"
constexpr int kToDateWidth = 8;      // " To date"
constexpr int kFinalWidth = 6;       // " Final"
constexpr char kEmptyMark = '\xFA';  // CP437 middle dot: an empty cell, never mistaken for 0
constexpr char kThinBar = '\xB3';
constexpr int kPendingColour = 14;  // yellow: typed here, not yet saved
constexpr int kMutedColour = 7;     // grey: in use elsewhere or unreadable
constexpr int kProblemColour = 12;  // light red: the last save of the row failed
constexpr int kEmptyColour = 3;     // cyan dots

// Text too long for the column loses its end, so it cannot run into the next column: "85" in 4
// becomes "  85", "12345" becomes "1234".
std::string RightAligned(std::string_view text, int width) {
  const auto w = static_cast<size_t>(width);
  if (text.size() >= w) {
    return std::string(text.substr(0, w));
  }
  return std::string(w - text.size(), ' ') + std::string(text);
}

void Put(int row, int col, int foreground, int background, std::string_view text) {
  SetTextColours(foreground, background);
  WriteTextAt(row, col, text);
}

bool Muted(const RosterEntry& entry) {
  return !entry.in_use_by.empty() || entry.standing == StudentStanding::kUnreadable;
}

int PeriodOf(const SheetView& view) {
  return SlotPeriod(view.slot);
}

std::string ColumnDetails(const MarksSheet& sheet, const SheetView& view) {
  const ScoreColumn& column = sheet.columns.slot[static_cast<size_t>(view.slot)];
  std::string text = " " + SlotLabel(view.slot);
  if (!column.name.empty()) {
    text += "  " + column.name;
  }
  if (!column.date.empty()) {
    text += "  set " + column.date;
  }
  if (column.maximum) {
    text += "  out of " + std::to_string(*column.maximum);
  }
  return text;
}

// The period's note belongs to the student under the cursor, so an empty sheet has none to read.
// Periods count from 1 while their note fields follow one another from kFirstPeriodText, hence the
// - 1. Each part ends in blanks of its own, which keep it off the next part or the frame.
std::string RightDetails(const MarksSheet& sheet, const SheetView& view) {
  const int period = PeriodOf(view);
  std::string text;
  if (!sheet.rows.empty()) {
    const std::string_view note = PackedValue(sheet.rows[static_cast<size_t>(view.row)].record,
                                              field::kFirstPeriodText + period - 1);
    if (!note.empty()) {
      text += "P" + std::to_string(period) + " note: " + std::string(note) + "  ";
    }
  }
  const int pending = PendingRowCount(sheet);
  if (pending > 0) {
    text += std::to_string(pending) + (pending == 1 ? " student" : " students") + " unsaved ";
  }
  return text;
}

// The average the row's period counts with under its layout, and the final average.
std::string AverageText(const RosterEntry& entry, int period) {
  const auto& average = entry.periods.period_averages[static_cast<size_t>(period - 1)];
  return average ? std::to_string(*average) : std::string();
}

// A record in use elsewhere says so whatever its standing, so that test comes first. The words
// must stay within kFinalWidth, as RightAligned would cut them.
std::string FinalText(const RosterEntry& entry) {
  if (!entry.in_use_by.empty()) {
    return "inuse";
  }
  switch (entry.standing) {
    case StudentStanding::kUnreadable:
      return "?";
    case StudentStanding::kWeightsRejected:
      return "wts!";
    case StudentStanding::kNoScores:
      return "-";
    default:
      return std::to_string(entry.final_average);
  }
}

void DrawHeads(const MarksSheet& sheet, const SheetView& view, const SheetGeometry& at) {
  Put(at.head_row, at.name_col, kHeadColour, kBackColour, Fit(" Student", at.name_width));
  for (int c = 0; c < at.cell_count; ++c) {
    const int slot = view.first_slot + c;
    if (slot > LastViewSlot(view)) {
      break;
    }
    // "P1.10" has five characters; the period is in the title, so the head may drop the P.
    std::string title = ColumnTitle(sheet.columns, slot);
    // Only a title made from the slot loses its first character, so "P1.10" becomes "1.10" and
    // fills the four columns; a name given to the column keeps its beginning.
    if (sheet.columns.slot[static_cast<size_t>(slot)].name.empty() && title.size() >= kCellWidth) {
      title.erase(0, 1);
    }
    const bool current = slot == view.slot;
    Put(at.head_row, at.first_cell_col + c * kCellWidth, current ? kBarText : kHeadColour,
        current ? kBarBack : kBackColour, Fit(title, kCellWidth - 1));
  }
  Put(at.head_row, at.average_col, kHeadColour, kBackColour,
      RightAligned("P" + std::to_string(PeriodOf(view)), kAverageWidth));
  Put(at.head_row, at.to_date_col, kHeadColour, kBackColour, RightAligned("To date", kToDateWidth));
  Put(at.head_row, at.final_col, kHeadColour, kBackColour, RightAligned("Final", kFinalWidth));
}

void DrawRow(const MarksSheet& sheet, const SheetView& view, const CellEdit& edit,
             const SheetGeometry& at, int index, int screen_row) {
  const RosterEntry& entry = sheet.listing.entries[static_cast<size_t>(index)];
  const SheetRow& row = sheet.rows[static_cast<size_t>(index)];
  const bool current_row = index == view.row;
  // A failed save outranks the other states in both colour and mark: a row with a problem is red
  // with '!', even if it is also muted or still has pending marks.
  const int text_colour = !row.problem.empty() ? kProblemColour
                          : Muted(entry)       ? kMutedColour
                                               : kTextColour;
  const char mark = !row.problem.empty() ? '!' : HasPending(row) ? '*' : ' ';
  const std::string name = std::string(1, mark) + entry.student_name;
  Put(screen_row, at.name_col, current_row ? kBarText : text_colour,
      current_row ? kBarBack : kBackColour, Fit(name, at.name_width));
  for (int c = 0; c < at.cell_count; ++c) {
    const int slot = view.first_slot + c;
    const int col = at.first_cell_col + c * kCellWidth;
    if (slot > LastViewSlot(view)) {
      // Past the last slot of the view the cell is blanked, not left out, so the row stays even up
      // to the averages.
      Put(screen_row, col, kTextColour, kBackColour, std::string(kCellWidth, ' '));
      continue;
    }
    const std::string_view score = RowScore(row, slot);
    const bool cursor = current_row && slot == view.slot;
    // Only the cursor's cell shows the text being typed, in place of the stored score; the score
    // itself is untouched until the edit is committed. The fifth column is painted apart in the
    // background colour, so the bar ends with the digits.
    if (cursor && edit.active) {
      Put(screen_row, col, kBarText, kBarBack, RightAligned(edit.text, kCellWidth - 1));
      Put(screen_row, col + kCellWidth - 1, kTextColour, kBackColour, " ");
      continue;
    }
    // Emptiness is tested first, so a pending cell with no score shows a cyan dot, not a yellow
    // one.
    const int colour = score.empty()          ? kEmptyColour
                       : IsPending(row, slot) ? kPendingColour
                                              : text_colour;
    Put(screen_row, col, cursor ? kBarText : colour, cursor ? kBarBack : kBackColour,
        CellText(score));
    Put(screen_row, col + kCellWidth - 1, kTextColour, kBackColour, " ");
  }
  Put(screen_row, at.average_col, text_colour, kBackColour,
      RightAligned(AverageText(entry, PeriodOf(view)), kAverageWidth));
  Put(screen_row, at.to_date_col, text_colour, kBackColour,
      RightAligned(entry.to_date ? std::to_string(*entry.to_date) : std::string(), kToDateWidth));
  Put(screen_row, at.final_col, text_colour, kBackColour,
      RightAligned(FinalText(entry), kFinalWidth));
}

}  // namespace

SheetGeometry SheetGeometryFor(int rows, int cols) {
  SheetGeometry at;
  at.rows = std::max(rows, 8);
  at.cols = std::max(cols, kScreenCols);
  at.status_row = at.rows;
  at.key_row = at.rows - 1;
  at.bottom_frame_row = at.rows - 2;
  at.list_rows = at.bottom_frame_row - at.list_top;
  // Extra width goes to the name first, up to kMaxNameWidth, and the rest to score cells, so this
  // must precede first_cell_col. At 80 columns the name keeps 16, cells start at 19, averages at
  // 61, and (61 - 19) / 5 gives 8 cells. At 100 the name takes 25, cells start at 28, averages at
  // 81, and 53 / 5 gives 10.
  at.name_width += std::min(at.cols - kScreenCols, kMaxNameWidth - at.name_width);
  at.first_cell_col = at.name_col + at.name_width + 1;
  at.final_col = at.cols - kFinalWidth;
  at.to_date_col = at.final_col - kToDateWidth;
  at.average_col = at.to_date_col - kAverageWidth;
  at.cell_count = std::clamp((at.average_col - at.first_cell_col) / kCellWidth, 1, kSlotCount);
  return at;
}

SheetGeometry CurrentSheetGeometry() {
  return SheetGeometryFor(ConsoleRows(), ConsoleCols());
}

int FirstViewSlot(const SheetView& view) {
  // The division rounds down to the start of the cursor's period: with 20 slots to a period, slot
  // 27 gives 20, and LastViewSlot then gives 39.
  return view.all_periods ? 0 : (view.slot / kSlotsPerPeriod) * kSlotsPerPeriod;
}

int LastViewSlot(const SheetView& view) {
  return view.all_periods ? kSlotCount - 1 : FirstViewSlot(view) + kSlotsPerPeriod - 1;
}

void RevealCursor(SheetView& view, const SheetGeometry& at, int row_count) {
  const int rows = std::max(at.list_rows, 1);
  view.row = std::clamp(view.row, 0, std::max(0, row_count - 1));
  // The inner max keeps the upper bound at 0 when the students are fewer than the lines, since
  // std::clamp needs its bounds in order. Then the list moves just enough: with 19 lines and top
  // 0, row 19 makes top 1.
  view.top = std::clamp(view.top, 0, std::max(0, row_count - rows));
  if (view.row < view.top) {
    view.top = view.row;
  } else if (view.row >= view.top + rows) {
    view.top = view.row - rows + 1;
  }
  // The slot is clamped before the bounds are asked for, because FirstViewSlot and LastViewSlot
  // work from it.
  view.slot = std::clamp(view.slot, 0, kSlotCount - 1);
  const int first = FirstViewSlot(view);
  const int last = LastViewSlot(view);
  // This pulls the first cell into the cursor's period, so a move to another period scrolls there,
  // and stops where the last slot reaches the right edge. With 8 cells and slots 20 to 39 it lies
  // between 20 and 32; slot 30 seen from 20 then moves it to 23. When the cells outnumber the
  // slots, max pins it to the first.
  view.first_slot = std::clamp(view.first_slot, first, std::max(first, last - at.cell_count + 1));
  if (view.slot < view.first_slot) {
    view.first_slot = view.slot;
  } else if (view.slot >= view.first_slot + at.cell_count) {
    view.first_slot = view.slot - at.cell_count + 1;
  }
}

std::string CellText(std::string_view score) {
  if (score.empty()) {
    // Three blanks and the dot make four columns, so the dot stands under the last digit of the
    // marks.
    return std::string(kCellWidth - 2, ' ') + kEmptyMark;
  }
  return RightAligned(score, kCellWidth - 1);
}

void DrawMarksSheet(const MarksSheet& sheet, const SheetView& view, const CellEdit& edit,
                    std::string_view status) {
  const SheetGeometry at = CurrentSheetGeometry();
  const int count = static_cast<int>(sheet.rows.size());
  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(1, 1, FrameLine(at.cols, kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight));
  // Each frame line blanks the inside of its row, wiping what an earlier, longer list left there;
  // everything below is painted over it, so the frame has to come first.
  for (int row = 2; row < at.bottom_frame_row; ++row) {
    WriteTextAt(row, 1, FrameLine(at.cols, kDoubleVertical, ' ', kDoubleVertical));
    WriteTextAt(row, at.first_cell_col - 1, std::string(1, kThinBar));
  }
  WriteTextAt(at.bottom_frame_row, 1,
              FrameLine(at.cols, kDoubleBottomLeft, kDoubleHorizontal, kDoubleBottomRight));
  const std::string title =
      view.all_periods ? " Marks sheet: all periods "
                       : " Marks sheet: period " + std::to_string(PeriodOf(view)) + " of 4 ";
  Put(1, 3, kHeadColour, kBackColour, title);
  const std::string students =
      " " + std::to_string(count) + (count == 1 ? " student " : " students ");
  Put(1, at.cols - 1 - static_cast<int>(students.size()), kHeadColour, kBackColour, students);

  const std::string right = RightDetails(sheet, view);
  // The right part is measured first and the column's details get what remains. With 19 characters
  // at 80 columns the room is 57: details take columns 2 to 58, the right part 61 to 79, and
  // column 80 stays the frame's.
  const int room = at.cols - 4 - static_cast<int>(right.size());
  Put(at.info_row, 2, kTextColour, kBackColour, Fit(ColumnDetails(sheet, view), std::max(room, 0)));
  Put(at.info_row, 4 + std::max(room, 0), kHeadColour, kBackColour, right);
  DrawHeads(sheet, view, at);
  if (count == 0) {
    Put(at.list_top, at.name_col, kTextColour, kBackColour, " No students yet.");
  }
  for (int i = 0; i < at.list_rows && view.top + i < count; ++i) {
    DrawRow(sheet, view, edit, at, view.top + i, at.list_top + i);
  }
  // The range shows only when some students are out of sight: 30 students on 19 lines with top 5
  // read "6-24 of 30".
  if (count > at.list_rows) {
    const int last = std::min(count, view.top + at.list_rows);
    const std::string range = " " + std::to_string(view.top + 1) + "-" + std::to_string(last) +
                              " of " + std::to_string(count) + " ";
    Put(at.bottom_frame_row, at.cols - 1 - static_cast<int>(range.size()), kHeadColour, kBackColour,
        range);
  }
  Put(at.key_row, 1, kTextColour, kBackColour, Fit(" " + SheetKeyLine(at.cols - 2), at.cols));
  Put(at.status_row, 1, kBarText, kBarBack,
      Fit(FitMessageLine(status, static_cast<size_t>(at.cols)), at.cols));
}

}  // namespace mb
