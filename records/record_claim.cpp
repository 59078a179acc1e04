#include "records/record_claim.h"

#include <cerrno>
#include <string>

namespace mb {

FileStatus ClaimRecord(std::string_view data_path, std::string_view record_name,
                       std::string_view program, RecordLock& lock) {
  const std::string name = RecordFileName(data_path, record_name);
  std::string holder;
  int error_number = 0;
  switch (TakeRecordLock(name, program, lock, holder, error_number)) {
    case LockOutcome::kHeld:
      return {false, "record file " + QuotedFileName(name) + " is in use by " + holder};
    case LockOutcome::kFailed:
      // Without its folder there is no record to guard; loading it says what is missing.
      if (error_number == ENOENT || error_number == ENOTDIR) {
        return {};
      }
      return {false, "cannot lock record file " + QuotedFileName(name) + ": " +
                         SystemReason(error_number)};
    case LockOutcome::kTaken:
      break;
  }
  // Only the lock's holder may save this record, so no save of it is under way.
  int removed = 0;
  RemoveLeftoverTemporaries(name, removed);
  return {};
}

std::string RecordEditor(std::string_view data_path, std::string_view record_name) {
  std::string holder;
  return FindRecordLockHolder(RecordFileName(data_path, record_name), holder) ? holder
                                                                              : std::string();
}

FileIdentity RecordFileIdentity(std::string_view data_path, std::string_view record_name) {
  FileIdentity identity;
  ReadFileIdentity(RecordFileName(data_path, record_name), identity);
  return identity;
}

FileStatus CheckRecordIdentity(std::string_view data_path, std::string_view record_name,
                               FileIdentity& identity) {
  const std::string name = RecordFileName(data_path, record_name);
  const FileError error = ReadFileIdentity(name, identity);
  if (!error.ok() && error.error_number != ENOENT) {
    return {false, "cannot look at record file " + QuotedFileName(name) + ": " +
                       SystemReason(error.error_number)};
  }
  return {};
}

}  // namespace mb
