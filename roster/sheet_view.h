#pragma once

#include <string>
#include <string_view>

#include "class/marks_sheet.h"

namespace mb {

// Where the parts of the marks sheet stand on a grid of `rows` x `cols` (any size from 80 x 24):
// the frame over the whole grid, the student's name frozen on the left, as many score cells as
// fit, each row's period average and final average at the right.
struct SheetGeometry {
  int rows = 25;
  int cols = 80;
  int info_row = 2;  // the column under the cursor: its name, date, mark out of, the period note
  int head_row = 3;
  int list_top = 4;
  int list_rows = 19;
  int bottom_frame_row = 23;
  int key_row = 24;
  int status_row = 25;
  int name_col = 2;
  int name_width = 16;
  int first_cell_col = 19;
  int cell_count = 8;  // score cells shown side by side
  int average_col = 61;
  int to_date_col = 66;  // the standing to date: the average over the periods with scores
  int final_col = 74;
};

// The width of one score cell: three digits right-aligned in four columns, and a blank.
inline constexpr int kCellWidth = 5;

// The layout for a grid of `rows` x `cols`.
SheetGeometry SheetGeometryFor(int rows, int cols);
SheetGeometry CurrentSheetGeometry();

// Where the cursor is and what part of the sheet shows.
struct SheetView {
  int row = 0;               // the student, an index into the sheet's rows
  int top = 0;               // the row on the first list line
  int slot = 0;              // the score slot under the cursor, 0 to 79
  int first_slot = 0;        // the slot in the first cell column
  bool all_periods = false;  // scroll across all 80 slots instead of one period's 20
};

// The slots the view moves among: the cursor's period, or all 80.
int FirstViewSlot(const SheetView& view);
int LastViewSlot(const SheetView& view);

// Keeps the cursor inside the sheet and in sight, scrolling the least needed.
void RevealCursor(SheetView& view, const SheetGeometry& at, int row_count);

// The cell under the cursor while a mark is typed into it.
struct CellEdit {
  bool active = false;
  std::string text;
};

// Paints the whole sheet: frame, the cursor column's details, the heads, the visible rows with
// the cursor's cell (showing `edit` while a mark is typed), the keys and `status`.
void DrawMarksSheet(const MarksSheet& sheet, const SheetView& view, const CellEdit& edit,
                    std::string_view status);

// What a cell shows for a score's text: the digits right-aligned, a middle dot for an empty one.
std::string CellText(std::string_view score);

}  // namespace mb
