#include <string>
#include <vector>

#include "class/score_slot.h"
#include "class/sheet_save.h"
#include "grading/field_numbers.h"
#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "records/class_folder_reentry.h"
#include "roster/line_prompt.h"
#include "roster/list_style.h"
#include "roster/sheet_keys.h"
#include "roster/sheet_session.h"

namespace mb {
namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What a teacher calls the field `f` of a record: a slot label for a score, else its part.
std::string FieldWords(int f) {
  if (f >= SlotField(0) && f <= SlotField(kSlotCount - 1)) {
    return SlotLabel(SlotIndex(f));
  }
  if (f == field::kName) {
    return "name";
  }
  if (f < field::kFirstScore) {
    return "weights";
  }
  if (f < field::kAdjustment) {
    return "notes";
  }
  return f == field::kAdjustment ? "adjustment" : "cut-offs";
}

// The first few parts that differ between what the sheet loaded and the disk.
std::string Differences(const GradeRecord& loaded, const GradeRecord& on_disk) {
  std::vector<std::string> parts;
  for (int f = 1; f <= kFieldCount; ++f) {
    const std::string words = FieldWords(f);
    if (loaded.value[static_cast<size_t>(f)] != on_disk.value[static_cast<size_t>(f)] &&
        (parts.empty() || parts.back() != words)) {
      parts.push_back(words);
    }
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i == 3) {
      return text + " ...";
    }
    text += (i > 0 ? ", " : "") + parts[i];
  }
  return text;
}

// The sheet's edited slots beside what the disk holds in them now, for the line under the title.
std::string EditsBesideDisk(const SheetRow& row, const GradeRecord& on_disk) {
  const auto shown = [](std::string_view score) {
    return score.empty() ? std::string("empty") : std::string(score);
  };
  std::string text = " On disk now:";
  for (const PendingScore& pending : row.pending) {
    const int index = pending.index;
    text += " " + SlotLabel(index) + " " +
            shown(on_disk.value[static_cast<size_t>(SlotField(index))]) + " (the sheet's " +
            shown(RowScore(row, index)) + ")";
  }
  return text;
}

// What the teacher chose for a row that changed on disk.
enum class ConflictAnswer { kOverwrite, kDrop, kLater, kStopped };

ConflictAnswer AskConflict(SheetSession& session, int row, const GradeRecord& on_disk) {
  session.view.row = row;
  RevealCursor(session.view, CurrentSheetGeometry(), static_cast<int>(session.sheet.rows.size()));
  const RosterEntry& entry = session.sheet.listing.entries[static_cast<size_t>(row)];
  const std::string changed =
      Differences(LoadedRecord(session.sheet.rows[static_cast<size_t>(row)]), on_disk);
  const std::string choices = ": O save mine over it, D drop mine, L later";
  DrawSession(session,
              FirstThatFits({entry.record_name + " changed on disk (" + changed + ")" + choices,
                             entry.record_name + " changed on disk" + choices,
                             "Changed on disk" + choices}));
  // The row shows the sheet's marks; what the disk holds in their place goes above it.
  const SheetGeometry at = CurrentSheetGeometry();
  SetTextColours(kHeadColour, kBackColour);
  WriteTextAt(
      at.info_row, 2,
      Fit(EditsBesideDisk(session.sheet.rows[static_cast<size_t>(row)], on_disk), at.cols - 2));
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      return ConflictAnswer::kStopped;
    }
    if (key == "o" || key == "O") {
      return ConflictAnswer::kOverwrite;
    }
    if (key == "d" || key == "D") {
      return ConflictAnswer::kDrop;
    }
    if (key == "l" || key == "L" || key == CharKey(kEscCode)) {
      return ConflictAnswer::kLater;
    }
  }
}

// Saves every row with edits; false when a stop was asked for.
bool SaveAll(SheetSession& session) {
  size_t saved = 0;
  size_t dropped = 0;
  std::vector<std::string> unsaved;
  std::string history_note;
  std::string first_reason;
  // The rows' files are named relative to the class folder: one remounted under the run is
  // entered again by its full path first.
  ReenterClassFolder();
  for (const int row : RowsToSave(session.sheet)) {
    RowSave result = SaveSheetRow(session.sheet, row);
    if (result.outcome == RowSaveOutcome::kChangedOnDisk) {
      switch (AskConflict(session, row, result.on_disk)) {
        case ConflictAnswer::kStopped:
          return false;
        case ConflictAnswer::kOverwrite:
          result = SaveSheetRow(session.sheet, row, ChangedOnDisk::kOverwrite);
          break;
        case ConflictAnswer::kDrop:
          result = SaveSheetRow(session.sheet, row, ChangedOnDisk::kDrop);
          break;
        case ConflictAnswer::kLater:
          break;
      }
    }
    const std::string& name = session.sheet.listing.entries[static_cast<size_t>(row)].record_name;
    switch (result.outcome) {
      case RowSaveOutcome::kSaved:
        ++saved;
        if (!result.history_kept && history_note.empty()) {
          history_note = result.message;
        }
        break;
      case RowSaveOutcome::kDropped:
        ++dropped;
        break;
      case RowSaveOutcome::kNothing:
        break;
      default:
        unsaved.push_back(name);
        if (first_reason.empty()) {
          first_reason = name + ": " + result.message;
        }
        break;
    }
  }
  std::string message = "Saved " + Counted(saved, "student", "students") + ".";
  if (dropped > 0) {
    message += " " + Counted(dropped, "student", "students") + " taken from disk.";
  }
  if (!unsaved.empty()) {
    const std::string head = "Saved " + std::to_string(saved) + "; " +
                             std::to_string(unsaved.size()) + " not, marked ! (edits kept)";
    message = FirstThatFits({head + ": " + first_reason, head + ": " + unsaved.front(), head});
  } else if (!history_note.empty()) {
    message = FirstThatFits({message + " History not kept: " + history_note,
                             message + " The history could not be kept."});
  }
  session.message = message;
  return true;
}

}  // namespace

SheetStep SaveSheet(SheetSession& session) {
  if (PendingRowCount(session.sheet) == 0) {
    session.message = "Nothing to save.";
    return SheetStep::kStay;
  }
  return SaveAll(session) ? SheetStep::kStay : SheetStep::kStop;
}

SheetStep LeaveSheet(SheetSession& session) {
  const int pending = PendingRowCount(session.sheet);
  if (pending == 0) {
    return SheetStep::kLeave;
  }
  DrawSession(session, Counted(static_cast<size_t>(pending), "student has", "students have") +
                           " unsaved marks: S save, L leave them unsaved, Esc stay");
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      return SheetStep::kStop;
    }
    if (key == CharKey(kEscCode)) {
      session.message = "Still in the sheet.";
      return SheetStep::kStay;
    }
    if (key == "l" || key == "L") {
      session.message = "Left the sheet; " +
                        Counted(static_cast<size_t>(pending), "student's", "students'") +
                        " marks not saved.";
      return SheetStep::kLeave;
    }
    if (key == "s" || key == "S") {
      if (!SaveAll(session)) {
        return SheetStep::kStop;
      }
      // Rows that could not be saved keep the sheet open, with their edits.
      return PendingRowCount(session.sheet) == 0 ? SheetStep::kLeave : SheetStep::kStay;
    }
  }
}

SheetStep QuitFromSheet(SheetSession& session) {
  // The same question as leaving the sheet, so that Ctrl-C never throws marks away unasked.
  const SheetStep step = LeaveSheet(session);
  if (step != SheetStep::kLeave) {
    TakeHeldQuit();  // a Ctrl-C in the question itself answered it
    return step;
  }
  RequestStop(0);  // held quits are the sheet's own: this one ends the run
  return SheetStep::kStop;
}

}  // namespace mb
