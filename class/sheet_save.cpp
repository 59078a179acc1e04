/*
 * Saves the pending marks of one sheet row into the student's record. SaveSheetRow claims the
 * record, reads it afresh, compares it with what the sheet loaded, then lays the edits over the
 * fresh copy and writes that. The claim comes first so that reading, comparing and writing all
 * happen under one lock. RowsToSave lists the rows for which a call has work to do.
 */
#include "class/sheet_save.h"

#include "platform/system/record_lock.h"
#include "records/record_as_loaded.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "records/record_save.h"

namespace mb {
namespace {

// Gives the lock up however the save ends.
struct HeldLock {
  RecordLock lock;
  HeldLock() = default;
  // A copy would release the same lock a second time.
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  // Runs after a failed claim as well, so ReleaseRecordLock must accept a lock that was not taken.
  ~HeldLock() { ReleaseRecordLock(lock); }
};

RowSave Failed(SheetRow& row, std::string message) {
  // Copied before the move below, which may leave `message` empty.
  row.problem = message;
  return {RowSaveOutcome::kFailed, std::move(message), {}, true};
}

}  // namespace

RowSave SaveSheetRow(MarksSheet& sheet, int row, ChangedOnDisk changed) {
  SheetRow& sheet_row = sheet.rows[static_cast<size_t>(row)];
  RosterEntry& entry = sheet.listing.entries[static_cast<size_t>(row)];
  if (!HasPending(sheet_row)) {
    return {};
  }
  HeldLock held;
  const FileStatus claimed = ClaimRecord(sheet.data_path, entry.record_name, "roster", held.lock);
  if (!claimed.ok) {
    // A failed claim does not say why. If an editor is named, the record is in use; otherwise the
    // claim's own message is reported.
    entry.in_use_by = RecordEditor(sheet.data_path, entry.record_name);
    if (!entry.in_use_by.empty()) {
      sheet_row.problem = "in use by " + entry.in_use_by;
      return {RowSaveOutcome::kInUse, sheet_row.problem, {}, true};
    }
    return Failed(sheet_row, claimed.message);
  }
  entry.in_use_by.clear();
  GradeRecord on_disk;
  RecordAsLoaded loaded;
  if (const FileStatus read =
          LoadRecordForEditing(sheet.data_path, entry.record_name, on_disk, loaded);
      !read.ok) {
    return Failed(sheet_row, read.message);
  }
  // The content, not the file's identity: what matters is whether a value changed.
  if (on_disk.value != LoadedRecord(sheet_row).value) {
    if (changed == ChangedOnDisk::kAsk) {
      sheet_row.problem = "changed on disk since the sheet was opened";
      return {RowSaveOutcome::kChangedOnDisk, sheet_row.problem, on_disk, true};
    }
    // kOverwrite has no branch: it falls through to the write below.
    if (changed == ChangedOnDisk::kDrop) {
      SettleRow(sheet, row, on_disk);
      return {RowSaveOutcome::kDropped, {}, {}, true};
    }
  }
  // Built on the record just read, not the one the sheet loaded, so changes made elsewhere to
  // slots not edited here survive.
  const GradeRecord saved = WithSheetEdits(on_disk, sheet_row);
  // The bytes just compared: a writer that took no lock and changed them since is caught by the
  // save path's own check.
  const SaveResult written =
      SaveLoadedRecord(sheet.data_path, entry.record_name, saved, loaded, false);
  if (written.outcome == SaveOutcome::kChangedOnDisk) {
    sheet_row.problem = "changed on disk while it was being saved";
    return {RowSaveOutcome::kFailed, sheet_row.problem, {}, true};
  }
  if (written.outcome == SaveOutcome::kFailed) {
    return Failed(sheet_row, written.reason);
  }
  SettleRow(sheet, row, saved);
  // A history note does not undo the save: the outcome is still kSaved, with the note as message
  // and history_kept false.
  return {RowSaveOutcome::kSaved, written.history_note, {}, written.history_note.empty()};
}

std::vector<int> RowsToSave(const MarksSheet& sheet) {
  std::vector<int> rows;
  for (size_t i = 0; i < sheet.rows.size(); ++i) {
    if (HasPending(sheet.rows[i])) {
      rows.push_back(static_cast<int>(i));
    }
  }
  return rows;
}

}  // namespace mb
