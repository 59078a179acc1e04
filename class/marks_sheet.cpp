/*
 * Keeps a class's marks in memory as an editable grid, with grading, undo and the edits still to
 * be saved. Opening lists and sorts the students; a record is read when its row is first needed.
 * Edits go from SetMark or FillMarks through Record to ApplyChange, which writes the cells,
 * updates the pending slots and regrades the touched rows; undo and redo replay stored values the
 * same way. Entries, rows and the row numbers in undo steps share one index, so a reordering must
 * change them together. For a save, WithSheetEdits builds the record and SettleRow then makes it
 * the row's saved state.
 */
#include "class/marks_sheet.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <utility>

#include "class/class_order.h"
#include "class/students_in_use.h"
#include "grading/field_table.h"
#include "records/record_claim.h"
#include "records/record_file.h"

namespace mb {
namespace {

// What a position of the score mask admits; the score fields' masks use only the digit classes.
bool MaskAdmits(char mask, char c) {
  const bool digit = c >= '0' && c <= '9';
  switch (mask) {
    case '9':
      return digit;
    case '@':
      return digit || c == ' ';
    case '#':
      return digit || c == ' ' || c == '-' || c == '.';
    default:
      return false;
  }
}

// from_chars leaves `value` at 0 when the text does not begin with a number or the number
// overflows an int.
int MarkValue(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Returns a copy, so the old text stays valid after the packed record is changed.
std::string Cell(const MarksSheet& sheet, int row, int index) {
  return std::string(RowScore(sheet.rows[static_cast<size_t>(row)], index));
}

// Sets the cell and keeps the row's pending list: a slot is pending while it differs from the
// value it was loaded with.
void PutCell(MarksSheet& sheet, int row, int index, const std::string& text) {
  SheetRow& sheet_row = sheet.rows[static_cast<size_t>(row)];
  const std::string cell = Cell(sheet, row, index);
  auto pending = std::find_if(sheet_row.pending.begin(), sheet_row.pending.end(),
                              [index](const PendingScore& p) { return p.index == index; });
  const bool had_pending = HasPending(sheet_row);
  // With no entry the cell still holds its loaded value, so that is remembered; callers must pass
  // a text that differs from the cell. Loaded "80", then "85" adds an entry with "80", "90" keeps
  // it, and "80" again removes it.
  if (pending == sheet_row.pending.end()) {
    sheet_row.pending.push_back({static_cast<uint8_t>(index), cell});
  } else if (pending->loaded == text) {
    sheet_row.pending.erase(pending);
  }
  // Adds 1 when the row gains its first edit, takes 1 off when it loses its last, and otherwise
  // adds 0.
  sheet.pending_rows += static_cast<int>(HasPending(sheet_row)) - static_cast<int>(had_pending);
  SetPackedValue(sheet_row.record, SlotField(index), text);
}

// Marks never change the name, so its sort key is kept rather than made again.
void Regrade(MarksSheet& sheet, int row) {
  RosterEntry& entry = sheet.listing.entries[static_cast<size_t>(row)];
  std::string name_key = std::move(entry.name_key);
  GradeStudent(UnpackRecord(sheet.rows[static_cast<size_t>(row)].record), entry);
  entry.name_key = std::move(name_key);
}

void ApplyChange(MarksSheet& sheet, const SheetChange& change, bool forward) {
  std::vector<int> touched;
  for (const CellChange& cell : change.cells) {
    PutCell(sheet, cell.row, cell.index, forward ? cell.after : cell.before);
    touched.push_back(cell.row);
  }
  // Each row is graded once, after all its cells are written: touched rows 4, 2, 4 become 2, 4.
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (const int row : touched) {
    Regrade(sheet, row);
  }
}

// Dropping an empty change keeps the rule that a step on either stack has a first cell, which Step
// reads. A new change also empties redo, whose steps were made from a state that no longer holds.
void Record(MarksSheet& sheet, SheetChange change) {
  if (change.cells.empty()) {
    return;
  }
  ApplyChange(sheet, change, true);
  sheet.undo.push_back(std::move(change));
  sheet.redo.clear();
}

bool Step(std::vector<SheetChange>& from, std::vector<SheetChange>& to, MarksSheet& sheet,
          bool forward, CellChange& first) {
  if (from.empty()) {
    return false;
  }
  SheetChange change = std::move(from.back());
  from.pop_back();
  ApplyChange(sheet, change, forward);
  // Copied before the change is moved to the other stack.
  first = change.cells.front();
  to.push_back(std::move(change));
  return true;
}

// Removes one row's cells from every step: a fill of rows 1, 2 and 3 keeps 1 and 3 when row 2 is
// forgotten. Steps left empty go too, since Step needs a first cell.
void ForgetRow(std::vector<SheetChange>& changes, int row) {
  for (SheetChange& change : changes) {
    std::erase_if(change.cells, [row](const CellChange& cell) { return cell.row == row; });
  }
  std::erase_if(changes, [](const SheetChange& change) { return change.cells.empty(); });
}

}  // namespace

MarksSheet OpenMarksSheet(std::string_view data_path, RosterOrder order) {
  MarksSheet sheet;
  sheet.data_path = std::string(data_path);
  sheet.listing = ListClass(data_path, order);
  // From the lock files the listing saw: the folder is listed once.
  MarkListedStudentsInUse(data_path, sheet.listing);
  // SortSheet moves rows by the entries' indexes, so both vectors need the same length before it
  // runs.
  sheet.rows.resize(sheet.listing.entries.size());
  SortSheet(sheet, order);
  const FileStatus columns = LoadScoreColumns("", sheet.columns);
  if (!columns.ok) {
    sheet.columns_problem = columns.message;
  }
  return sheet;
}

void LoadSheetRows(MarksSheet& sheet, int first, int last) {
  // The range is clamped: asking for 20 to 45 in a class of 30 reads rows 20 to 29.
  last = std::min(last, static_cast<int>(sheet.rows.size()));
  for (int row = std::max(first, 0); row < last; ++row) {
    SheetRow& sheet_row = sheet.rows[static_cast<size_t>(row)];
    if (sheet_row.loaded) {
      continue;
    }
    RosterEntry& entry = sheet.listing.entries[static_cast<size_t>(row)];
    // Set before the read, so a record that fails is not tried again on each call.
    sheet_row.loaded = true;
    if (entry.standing == StudentStanding::kUnreadable) {
      continue;
    }
    GradeRecord record;
    if (const FileStatus read = LoadRecord(sheet.data_path, entry.record_name, record); !read.ok) {
      entry.standing = StudentStanding::kUnreadable;
      entry.error = read.message;
      continue;
    }
    sheet_row.record = PackRecord(record);
    // What was read is what the row shows and saves from, even if it changed since the listing.
    Regrade(sheet, row);
  }
}

void SortSheet(MarksSheet& sheet, RosterOrder order) {
  std::vector<RosterEntry>& entries = sheet.listing.entries;
  MakeNameKeys(entries);
  std::vector<int> by(entries.size());
  std::iota(by.begin(), by.end(), 0);
  const auto before = [&entries, order](int a, int b) {
    return ComesBefore(entries[static_cast<size_t>(a)], entries[static_cast<size_t>(b)], order);
  };
  // The listing comes in name order, which is most often the order asked for.
  if (std::is_sorted(by.begin(), by.end(), before)) {
    sheet.listing.order = order;
    return;
  }
  // Sorting indexes instead of entries gives one permutation to apply to entries, rows and undo
  // steps; students that compare equal keep their present order.
  std::stable_sort(by.begin(), by.end(), before);
  std::vector<RosterEntry> sorted_entries;
  std::vector<SheetRow> sorted_rows;
  std::vector<int> new_place(by.size());
  sorted_entries.reserve(by.size());
  sorted_rows.reserve(by.size());
  for (size_t i = 0; i < by.size(); ++i) {
    const auto from = static_cast<size_t>(by[i]);
    sorted_entries.push_back(std::move(entries[from]));
    sorted_rows.push_back(std::move(sheet.rows[from]));
    // The inverse of `by`, from old row to new: when `by` is 2, 0, 1, `new_place` is 1, 2, 0, so
    // an undo cell of row 2 moves to row 0.
    new_place[from] = static_cast<int>(i);
  }
  entries = std::move(sorted_entries);
  sheet.rows = std::move(sorted_rows);
  sheet.listing.order = order;
  for (auto* changes : {&sheet.undo, &sheet.redo}) {
    for (SheetChange& change : *changes) {
      for (CellChange& cell : change.cells) {
        cell.row = new_place[static_cast<size_t>(cell.row)];
      }
    }
  }
}

std::string MarkProblem(const MarksSheet& sheet, int index, std::string_view text) {
  const std::string_view mask = FieldTable[static_cast<size_t>(SlotField(index))].mask;
  // The length must be checked first, because the loop below reads the mask at each position of
  // the text.
  if (text.size() > mask.size()) {
    return "A mark has at most " + std::to_string(mask.size()) + " digits.";
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (!MaskAdmits(mask[i], text[i])) {
      return "A mark is digits only.";
    }
  }
  if (text.empty()) {
    return {};
  }
  const int value = MarkValue(text);
  if (value > kHighestMark) {
    return "A mark is at most 999.";
  }
  const ScoreColumn& column = sheet.columns.slot[static_cast<size_t>(index)];
  // The limit itself is allowed: with a maximum of 50, 50 passes and 51 is refused. A column
  // without a maximum has only the general limit above.
  if (column.maximum && value > *column.maximum) {
    return std::string(text) + " is above the " + std::to_string(*column.maximum) + " that " +
           ColumnTitle(sheet.columns, index) + " is out of.";
  }
  return {};
}

std::string RowLockedReason(MarksSheet& sheet, int row) {
  RosterEntry& entry = sheet.listing.entries[static_cast<size_t>(row)];
  if (entry.standing == StudentStanding::kUnreadable) {
    return "Unreadable: " + entry.error;  // the caller shortens it to fit
  }
  // The answer is also kept in the entry, where FillableRows finds it without a new lookup.
  entry.in_use_by = RecordEditor(sheet.data_path, entry.record_name);
  if (!entry.in_use_by.empty()) {
    return "In use by " + entry.in_use_by + ".";
  }
  return {};
}

void SetMark(MarksSheet& sheet, int row, int index, std::string_view text) {
  // The row must be read before the edit: otherwise the undo step would hold a wrong old value,
  // and a later load would replace the record and lose the mark.
  LoadSheetRows(sheet, row, row + 1);
  const std::string now = Cell(sheet, row, index);
  if (now == text) {
    return;
  }
  Record(sheet, {{{row, index, now, std::string(text)}}});
}

std::vector<int> FillableRows(MarksSheet& sheet, int index) {
  // Reading comes first because a row not yet read has no real scores to test, and a failed read
  // changes the standing checked below.
  LoadSheetRows(sheet, 0, static_cast<int>(sheet.rows.size()));
  std::vector<int> rows;
  for (size_t i = 0; i < sheet.rows.size(); ++i) {
    const RosterEntry& entry = sheet.listing.entries[i];
    if (entry.standing != StudentStanding::kUnreadable && entry.in_use_by.empty() &&
        RowScore(sheet.rows[i], index).empty()) {
      rows.push_back(static_cast<int>(i));
    }
  }
  return rows;
}

// Unlike SetMark, this reads no records, so the rows must already be loaded, as those from
// FillableRows are. Cells that already hold the text are left out, and if none remain no undo step
// is made.
void FillMarks(MarksSheet& sheet, int index, const std::vector<int>& rows, std::string_view text) {
  SheetChange change;
  for (const int row : rows) {
    const std::string& now = Cell(sheet, row, index);
    if (now != text) {
      change.cells.push_back({row, index, now, std::string(text)});
    }
  }
  Record(sheet, std::move(change));
}

bool UndoChange(MarksSheet& sheet, CellChange& cell) {
  return Step(sheet.undo, sheet.redo, sheet, false, cell);
}

bool RedoChange(MarksSheet& sheet, CellChange& cell) {
  return Step(sheet.redo, sheet.undo, sheet, true, cell);
}

std::string_view RowScore(const SheetRow& row, int index) {
  return PackedValue(row.record, SlotField(index));
}

bool HasPending(const SheetRow& row) {
  return !row.pending.empty();
}

int PendingRowCount(const MarksSheet& sheet) {
  return sheet.pending_rows;
}

bool IsPending(const SheetRow& row, int index) {
  return std::any_of(row.pending.begin(), row.pending.end(),
                     [index](const PendingScore& p) { return p.index == index; });
}

GradeRecord WithSheetEdits(const GradeRecord& on_disk, const SheetRow& row) {
  // Starting from the disk's record keeps what changed there since the row was loaded, except in
  // slots edited here, where the sheet's text wins.
  GradeRecord record = on_disk;
  for (const PendingScore& pending : row.pending) {
    record.value[static_cast<size_t>(SlotField(pending.index))] =
        std::string(RowScore(row, pending.index));
  }
  return record;
}

GradeRecord LoadedRecord(const SheetRow& row) {
  GradeRecord record = UnpackRecord(row.record);
  // The pending entries hold the only copy of the loaded values, so they are put back over the
  // edited slots.
  for (const PendingScore& pending : row.pending) {
    record.value[static_cast<size_t>(SlotField(pending.index))] = pending.loaded;
  }
  return record;
}

void SettleRow(MarksSheet& sheet, int row, const GradeRecord& record) {
  SheetRow& sheet_row = sheet.rows[static_cast<size_t>(row)];
  sheet_row.record = PackRecord(record);
  // Must come before the clear, after which HasPending is false and the count would stay one too
  // high.
  sheet.pending_rows -= static_cast<int>(HasPending(sheet_row));
  sheet_row.pending.clear();
  sheet_row.problem.clear();
  Regrade(sheet, row);
  // The row's old steps hold values from before this state, and undoing one would bring them back;
  // steps of other rows stay.
  ForgetRow(sheet.undo, row);
  ForgetRow(sheet.redo, row);
}

}  // namespace mb
