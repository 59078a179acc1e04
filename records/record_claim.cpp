#include "records/record_claim.h"

#include <cerrno>
#include <string>

#include "platform/system/class_files.h"
#include "records/record_history.h"

namespace mb {
namespace {

// Removes what history copies of the record file `name`, killed half-way, left in the history
// folder (temporaries named after the record); a history folder that is a link is left alone.
void RemoveLeftoverHistoryCopies(std::string_view data_path, const std::string& name) {
  std::string folder;
  std::string file_name;
  SplitFilePath(name, folder, file_name);
  const std::string history = HistoryFolder(data_path);
  HeldFolder held;
  if (HoldFolder(history.substr(0, history.size() - 1), held).ok()) {
    int removed = 0;
    RemoveLeftoverTemporaries(history + file_name, removed);
  }
  ReleaseFolder(held);
}

// Where the holder is a claim of another PC that nothing here shows alive, how to free it.
std::string BreakHint(const std::string& name, std::string_view record_name) {
  RecordClaimView view;
  if (!ViewRecordClaim(name, view).ok() || !view.exists || view.provably_live ||
      view.host.empty()) {
    return {};
  }
  return "; if " + view.host + " is off, roster --break-claim " + std::string(record_name) +
         " frees it";
}

}  // namespace

FileStatus ClaimRecord(std::string_view data_path, std::string_view record_name,
                       std::string_view program, RecordLock& lock) {
  const std::string name = RecordFileName(data_path, record_name);
  std::string holder;
  FileError error;
  switch (TakeRecordLock(name, program, lock, holder, error)) {
    case LockOutcome::kHeld:
      return {false, "record file " + QuotedFileName(name) + " is in use by " + holder +
                         BreakHint(name, record_name)};
    case LockOutcome::kFailed:
      // Without its folder, or with a name no file can have, there is no record to guard;
      // loading it says what is wrong.
      if (error.refusal == nullptr &&
          (error.error_number == ENOENT || error.error_number == ENOTDIR ||
           error.error_number == EINVAL)) {
        return {};
      }
      return {false,
              "cannot lock record file " + QuotedFileName(name) + ": " + FileErrorReason(error)};
    case LockOutcome::kTaken:
      break;
  }
  // Only the lock's holder may save this record, so no save of it is under way.
  int removed = 0;
  RemoveLeftoverTemporaries(name, removed);
  RemoveLeftoverHistoryCopies(data_path, name);
  return {};
}

FileStatus ViewStudentClaim(std::string_view data_path, std::string_view record_name,
                            RecordClaimView& view) {
  const std::string name = RecordFileName(data_path, record_name);
  const FileError error = ViewRecordClaim(name, view);
  if (!error.ok() && error.error_number != ENOENT) {
    return {false,
            "cannot read the claim of " + QuotedFileName(name) + ": " + FileErrorReason(error)};
  }
  return {};
}

FileStatus BreakStudentClaim(std::string_view data_path, std::string_view record_name,
                             const RecordClaimView& view) {
  const std::string name = RecordFileName(data_path, record_name);
  const FileError error = BreakRecordClaim(name, view);
  if (!error.ok()) {
    return {false,
            "cannot break the claim of " + QuotedFileName(name) + ": " + FileErrorReason(error)};
  }
  return {};
}

bool ClassLocksStayOnThisPc(std::string_view data_path) {
  return RecordLocksStayOnThisPc(RecordFileName(data_path, "x"));
}

std::string RecordEditor(std::string_view data_path, std::string_view record_name) {
  std::string holder;
  return FindRecordLockHolder(RecordFileName(data_path, record_name), holder) ? holder
                                                                              : std::string();
}

}  // namespace mb
