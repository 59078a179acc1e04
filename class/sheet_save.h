#pragma once

#include <string>
#include <vector>

#include "class/marks_sheet.h"
#include "grading/grade_record.h"

namespace mb {

// How the save of one row of the sheet ended.
enum class RowSaveOutcome {
  kNothing,        // no edits to save
  kSaved,          // written; the row holds what is on disk now
  kInUse,          // another program edits the student: not written, edits kept
  kChangedOnDisk,  // the record changed since the sheet loaded it: not written, edits kept
  kDropped,        // the sheet's edits given up for the record on disk
  kFailed,         // could not be written: edits kept, the row's problem says why
};

// What to do with a row whose record changed on disk since the sheet loaded it.
enum class ChangedOnDisk {
  kAsk,        // save nothing and report kChangedOnDisk
  kOverwrite,  // write the sheet's edited slots into the record as it is on disk now
  kDrop,       // give the edits up and show the record as it is on disk
};

// The outcome, the line that says why when not saved, and the record on disk when it changed.
struct RowSave {
  RowSaveOutcome outcome = RowSaveOutcome::kNothing;
  std::string message;
  GradeRecord on_disk;  // with kChangedOnDisk
  bool history_kept = true;
};

// Saves one row through the save path MARKBOOK uses: takes the student's one-editor lock for the
// time of the save (a student another program holds is left alone), reads the record again and
// compares it with what the sheet loaded, keeps the old file in the history, and writes the record
// with only the edited score slots changed, whole or not at all. The lock is given up before it
// returns.
RowSave SaveSheetRow(MarksSheet& sheet, int row, ChangedOnDisk changed = ChangedOnDisk::kAsk);

// The rows with edits, in sheet order.
std::vector<int> RowsToSave(const MarksSheet& sheet);

}  // namespace mb
