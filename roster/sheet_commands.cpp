/*
 * Holds the commands that the marks sheet's keys run, beyond typing marks and moving the cursor:
 * filling and defining columns, undo and redo, periods, sorting, finding and help. Each command
 * works on the SheetSession it is given, leaves its outcome in session.message and returns a step.
 * That step is kStay, or kStop when a prompt ended because a stop was requested. Commands that
 * change the row, the slot or the columns in view finish with RevealCursor, so the cursor is on
 * screen at the next drawing.
 */
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "class/class_find.h"
#include "class/class_order.h"
#include "class/score_slot.h"
#include "class/students_in_use.h"
#include "platform/pc/console.h"
#include "roster/line_prompt.h"
#include "roster/list_order.h"
#include "roster/pick_list.h"
#include "roster/sheet_keys.h"

namespace mb {
namespace {

bool IsDigit(uint8_t code) {
  return code >= '0' && code <= '9';
}

// Limits only which characters can be typed; ColumnDateProblem judges the finished date.
bool IsDateCharacter(uint8_t code) {
  return IsDigit(code) || code == '-';
}

bool IsNameCharacter(uint8_t code) {
  return code >= 0x20 && code != 0x7F && code != '|';
}

// A student's name has 25 characters; longer text could match nothing.
constexpr size_t kMaxFindLength = 25;

bool IsFindCharacter(uint8_t code) {
  return code >= 0x20;
}

// The whole number `text` spells in digits only, or none (an overflow included).
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached, so "12a" gives none. The sign test is needed because from_chars would
  // accept "-5"; empty text is tested first, as front() needs a character.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      text.front() == '-' || text.front() == '+') {
    return std::nullopt;
  }
  return value;
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The result refers into the listing, so a caller that goes on to reorder it must copy the name
// first. The static empty string gives an empty class something lasting to refer to.
const std::string& RecordNameAtCursor(const SheetSession& session) {
  static const std::string kNone;
  return session.sheet.rows.empty()
             ? kNone
             : session.sheet.listing.entries[static_cast<size_t>(session.view.row)].record_name;
}

// A name that is not listed leaves the row as it was.
void PlaceCursor(SheetSession& session, const std::string& record_name) {
  const auto& entries = session.sheet.listing.entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].record_name == record_name) {
      session.view.row = static_cast<int>(i);
    }
  }
  RevealCursor(session.view, CurrentSheetGeometry(), static_cast<int>(entries.size()));
}

void ShowCell(SheetSession& session, const CellChange& cell) {
  session.view.row = cell.row;
  session.view.slot = cell.index;
  RevealCursor(session.view, CurrentSheetGeometry(), static_cast<int>(session.sheet.rows.size()));
}

void Sort(SheetSession& session, RosterOrder order) {
  // The copy is taken before sorting because the row number will then belong to another student;
  // the cursor follows the student, not the row.
  const std::string chosen = RecordNameAtCursor(session);
  SortSheet(session.sheet, order);
  PlaceCursor(session, chosen);
  session.message = OrderDescription(order) + ".";
}

// Searches forward from `start`. Without a match the cursor stays put and the message says so.
bool FindFrom(SheetSession& session, const std::string& text, int start) {
  const int found = FindEntry(session.sheet.listing.entries, text, start, FindDirection::kForward);
  if (found < 0) {
    session.message = "No student matches \"" + text + "\".";
    return false;
  }
  session.view.row = found;
  RevealCursor(session.view, CurrentSheetGeometry(), static_cast<int>(session.sheet.rows.size()));
  return true;
}

void MovePeriod(SheetSession& session, int step) {
  SheetView& view = session.view;
  const int period = SlotPeriod(view.slot) - 1;
  // Adding kPeriodCount keeps the remainder from going negative: one step back from period 0 gives
  // kPeriodCount - 1, the last one. The slot keeps its position within the period, so the third
  // slot of one leads to the third of the next.
  const int next = (period + step + kPeriodCount) % kPeriodCount;
  view.slot = next * kSlotsPerPeriod + (view.slot % kSlotsPerPeriod);
  view.first_slot = next * kSlotsPerPeriod;
  RevealCursor(view, CurrentSheetGeometry(), static_cast<int>(session.sheet.rows.size()));
}

}  // namespace

SheetStep FillColumn(SheetSession& session) {
  const int slot = session.view.slot;
  // Who edits which student now, not when the sheet was opened: those are left out.
  MarkStudentsInUse(session.sheet.data_path, session.sheet.listing);
  // These rows are fixed before the prompts, so the count in the question is the number of cells
  // filled.
  const std::vector<int> rows = FillableRows(session.sheet, slot);
  const std::string title = ColumnTitle(session.sheet.columns, slot);
  if (rows.empty()) {
    return Refuse(session, "No empty cell in " + title + " to fill.");
  }
  const auto& maximum = session.sheet.columns.slot[static_cast<size_t>(slot)].maximum;
  // The prompt starts with the column's maximum, if it has one, so Enter alone offers full marks
  // to everyone left.
  std::string text = maximum ? std::to_string(*maximum) : std::string();
  if (!EditLine("Fill the empty cells of " + title + " with: ", 3, IsDigit, text)) {
    // EditLine gives false both for a cancelled prompt and for a stop; StopRequested tells them
    // apart.
    session.message = StopRequested() ? std::string() : "Nothing filled.";
    return StopRequested() ? SheetStep::kStop : SheetStep::kStay;
  }
  if (text.empty()) {
    session.message = "Nothing filled.";
    return SheetStep::kStay;
  }
  // One check does for all the rows, since they get the same text in the same slot.
  if (std::string why = MarkProblem(session.sheet, slot, text); !why.empty()) {
    return Refuse(session, std::move(why));
  }
  const Answer answer = AskYesNo("Fill " + Counted(rows.size(), "empty cell", "empty cells") +
                                 " of " + title + " with " + text + "? (y/n)");
  if (answer == Answer::kCancelled && StopRequested()) {
    return SheetStep::kStop;
  }
  if (answer != Answer::kYes) {
    session.message = "Nothing filled.";
    return SheetStep::kStay;
  }
  FillMarks(session.sheet, slot, rows, text);
  session.message = "Filled " + Counted(rows.size(), "cell", "cells") + " of " + title + " with " +
                    text + "; U undoes it.";
  return SheetStep::kStay;
}

SheetStep EditColumn(SheetSession& session) {
  MarksSheet& sheet = session.sheet;
  if (!sheet.columns_problem.empty()) {
    return Refuse(session, "Column not changed: mend " + std::string(kColumnsFileName) +
                               " first (its fault was shown on opening).");
  }
  const int slot = session.view.slot;
  // A copy, so that a cancelled prompt or a refused value leaves the sheet's own column untouched.
  ScoreColumn column = sheet.columns.slot[static_cast<size_t>(slot)];
  const std::string label = SlotLabel(slot);
  std::string maximum = column.maximum ? std::to_string(*column.maximum) : std::string();
  // The prompts run in order and the first one cancelled skips the rest; nothing has been saved by
  // then.
  if (!EditLine(label + " name (Enter keeps, empty for none): ", kMaxColumnNameLength,
                IsNameCharacter, column.name) ||
      !EditLine(label + " out of (1 to 999, empty for none): ", 3, IsDigit, maximum) ||
      !EditLine(label + " set on (YYYY-MM-DD, empty for none): ", 10, IsDateCharacter,
                column.date)) {
    session.message = StopRequested() ? std::string() : "Column not changed.";
    return StopRequested() ? SheetStep::kStop : SheetStep::kStay;
  }
  std::string why = ColumnNameProblem(column.name);
  if (why.empty()) {
    why = ColumnDateProblem(column.date);
  }
  // Cleared first, so that emptying the field removes the old maximum.
  column.maximum.reset();
  if (!maximum.empty()) {
    const std::optional<int> value = WholeNumber(maximum);
    // Three digits cannot pass 999, so this catches "0" and "000". Its message replaces a name or
    // date problem found above.
    if (!value || *value < 1) {
      why = "The mark out of is a number from 1 to 999.";
    }
    column.maximum = value;
  }
  if (!why.empty()) {
    return Refuse(session, "Column not changed: " + why);
  }
  // The title below is read from sheet.columns, so the message names the column as it stands after
  // the save.
  if (const FileStatus saved = ChangeScoreColumn("", slot, column, sheet.columns); !saved.ok) {
    return Refuse(session, "Column not changed: " + saved.message);
  }
  session.message = "Column " + label + " is now " + ColumnTitle(sheet.columns, slot) + ".";
  // Marks above a new mark out of stay (they were typed as they are), but the teacher hears of it.
  size_t above = 0;
  for (const SheetRow& row : sheet.rows) {
    // Scores that are not whole numbers, empty ones included, are not counted. With a maximum of
    // 20, a mark of 20 passes and 21 counts as above.
    const std::optional<int> mark = WholeNumber(RowScore(row, slot));
    if (column.maximum && mark && *mark > *column.maximum) {
      ++above;
    }
  }
  if (above > 0) {
    // The count is left out if it would make the line too long. A count above zero means that the
    // maximum is set, so reading it here is valid.
    session.message =
        FirstThatFits({session.message + " " + Counted(above, "mark is", "marks are") +
                           " above its " + std::to_string(*column.maximum) + ".",
                       session.message});
  }
  return SheetStep::kStay;
}

SheetStep UndoLast(SheetSession& session) {
  CellChange cell;
  if (!UndoChange(session.sheet, cell)) {
    return Refuse(session, "Nothing to undo.");
  }
  // The cursor goes to the cell that changed, which may be far from where the teacher was working.
  ShowCell(session, cell);
  session.message = "Undone; R redoes it.";
  return SheetStep::kStay;
}

SheetStep RedoLast(SheetSession& session) {
  CellChange cell;
  if (!RedoChange(session.sheet, cell)) {
    return Refuse(session, "Nothing to redo.");
  }
  ShowCell(session, cell);
  session.message = "Redone.";
  return SheetStep::kStay;
}

SheetStep TogglePeriods(SheetSession& session) {
  session.view.all_periods = !session.view.all_periods;
  // The toggle changes which slots the view covers, so the cursor has to be brought into sight
  // again.
  RevealCursor(session.view, CurrentSheetGeometry(), static_cast<int>(session.sheet.rows.size()));
  return SheetStep::kStay;
}

SheetStep NextPeriod(SheetSession& session) {
  MovePeriod(session, 1);
  return SheetStep::kStay;
}

SheetStep PreviousPeriod(SheetSession& session) {
  MovePeriod(session, -1);
  return SheetStep::kStay;
}

SheetStep SheetNextOrder(SheetSession& session) {
  // A new key starts in its forward direction, even if the order before it was reversed.
  Sort(session, {NextOrderKey(session.sheet.listing.order.key), false});
  return SheetStep::kStay;
}

SheetStep SheetReverseOrder(SheetSession& session) {
  RosterOrder order = session.sheet.listing.order;
  order.reversed = !order.reversed;
  Sort(session, order);
  return SheetStep::kStay;
}

SheetStep SheetFind(SheetSession& session) {
  std::string text;
  // A cancelled prompt returns before last_find is set, so the earlier text still serves the next
  // find.
  if (!PromptLine("Find: ", kMaxFindLength, IsFindCharacter, text)) {
    return StopRequested() ? SheetStep::kStop : SheetStep::kStay;
  }
  session.last_find = text;
  // The search starts on the cursor's own row, so the current student can be the match.
  // SheetFindNext starts one row further on to get past it.
  FindFrom(session, text, session.view.row);
  return SheetStep::kStay;
}

SheetStep SheetFindNext(SheetSession& session) {
  if (session.last_find.empty()) {
    return Refuse(session, "No find yet: / finds a student.");
  }
  FindFrom(session, session.last_find, session.view.row + 1);
  return SheetStep::kStay;
}

// The keys handled directly in the sheet are written out here, while the commands come from
// SheetKeys(), so a new table entry appears in the help by itself. The session is not used; the
// parameter is there to match the other commands.
SheetStep ShowSheetHelp(SheetSession& session) {
  PickList list;
  list.title = "Keys of the marks sheet";
  list.keys = "Up Down PgUp PgDn scroll   Esc back";
  const auto add = [&list](const std::string& keys, const std::string& help) {
    std::string line = keys;
    // Pads the key names to a 19-character column; a longer name would be cut, and the longest
    // written out below has 17.
    line.resize(19, ' ');
    list.lines.push_back(line + help);
  };
  add("0-9", "type a mark: it replaces the cell's");
  add("Enter", "store the mark and go down to the next student");
  add("Tab Right Left", "store the mark and go to the next or previous slot");
  add("Esc", "while typing: leave the cell as it was");
  add("Del Backspace", "clear the cell (an empty score)");
  add("Up Down PgUp PgDn", "move among the students");
  add("Home End", "the first or the last student");
  for (const SheetKey& entry : SheetKeys()) {
    add(entry.key_name, entry.help);
  }
  if (PickFromList(list, "Esc goes back to the sheet.") == PickOutcome::kStopped) {
    return SheetStep::kStop;
  }
  (void)session;
  return SheetStep::kStay;
}

}  // namespace mb
