#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_listing.h"
#include "class/packed_record.h"
#include "class/roster_order.h"
#include "class/score_columns.h"
#include "grading/grade_record.h"

namespace mb {

// A score slot the sheet changed and not yet saved, with the value it had when loaded.
struct PendingScore {
  uint8_t index = 0;  // slot index, 0 to 79
  std::string loaded;
};

// What the sheet holds of one student beside its list entry.
struct SheetRow {
  PackedRecord record;                // as loaded, the sheet's edits applied
  bool loaded = false;                // the record has been read (rows are read as they are needed)
  std::vector<PendingScore> pending;  // the edited slots, in no set order
  std::string problem;                // why the last save of the row failed; empty otherwise
};

// One cell's change, as undo puts it back.
struct CellChange {
  int row = 0;  // index into the sheet's rows at the time of the change
  int index = 0;
  std::string before;
  std::string after;
};

// One step of the sheet's undo: a typed mark, a cleared cell, or a whole fill.
struct SheetChange {
  std::vector<CellChange> cells;
};

// The class marks sheet: every student of the class with its record, in the list's order.
// `listing.entries[i]` and `rows[i]` are the same student.
struct MarksSheet {
  std::string data_path;
  ClassListing listing;
  std::vector<SheetRow> rows;
  ScoreColumns columns;
  std::string columns_problem;  // the columns file could not be used; its names stay as they are
  std::vector<SheetChange> undo;
  std::vector<SheetChange> redo;
  int pending_rows = 0;  // rows with edits not yet saved, kept as they change for the redraw
};

// Lists the class under `data_path` as the class list does, marks the students in use, sorts
// them in `order` and reads the class's columns file in the current folder. The records
// themselves are read as rows are needed (LoadSheetRows), so that opening the sheet costs what
// the list does.
MarksSheet OpenMarksSheet(std::string_view data_path, RosterOrder order);

// Reads the records of the rows `first` to `last` - 1 that have not been read yet and grades
// them again from what was read; a record that cannot be read makes its row unreadable.
void LoadSheetRows(MarksSheet& sheet, int first, int last);

// Puts the rows in `order`, rows and entries alike; the undo steps follow their students.
void SortSheet(MarksSheet& sheet, RosterOrder order);

// Why `text` cannot be the mark of slot `index`: not what the score mask admits, above the
// column's mark out of, above 999. Empty when it can (the empty text clears the cell).
std::string MarkProblem(const MarksSheet& sheet, int index, std::string_view text);

// Why the row cannot be edited now (its record is unreadable, or another program edits it, who
// being looked up again), or empty.
std::string RowLockedReason(MarksSheet& sheet, int row);

// Sets one cell after MarkProblem and RowLockedReason found nothing, as one undo step, and grades
// the row again (reading it first if need be). A value equal to the cell's is no change.
void SetMark(MarksSheet& sheet, int row, int index, std::string_view text);

// The cells of slot `index` that a fill would fill: empty, in rows that can be edited (those in
// use as last seen are left out). Reads every row not read yet.
std::vector<int> FillableRows(MarksSheet& sheet, int index);

// Puts `text` into the cells of `rows` in slot `index`, as one undo step.
void FillMarks(MarksSheet& sheet, int index, const std::vector<int>& rows, std::string_view text);

// Takes back the last change (or makes it again); false when there is none. `cell` receives the
// row and slot of its first cell, for the cursor.
bool UndoChange(MarksSheet& sheet, CellChange& cell);
bool RedoChange(MarksSheet& sheet, CellChange& cell);

// The text of slot `index` (0 to 79) of the row, edits applied.
std::string_view RowScore(const SheetRow& row, int index);

// True when the row or the sheet has edits not yet saved.
bool HasPending(const SheetRow& row);
int PendingRowCount(const MarksSheet& sheet);

// True when slot `index` of the row holds an edit not yet saved.
bool IsPending(const SheetRow& row, int index);

// The record as saving the row makes it: `on_disk` with only the row's edited slots changed.
GradeRecord WithSheetEdits(const GradeRecord& on_disk, const SheetRow& row);

// The row's record as it was loaded, before the sheet's edits.
GradeRecord LoadedRecord(const SheetRow& row);

// Makes `record` the row's saved state (no edits pending), grades it and forgets the undo
// steps of the row.
void SettleRow(MarksSheet& sheet, int row, const GradeRecord& record);

}  // namespace mb
