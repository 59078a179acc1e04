#include "records/record_save.h"

#include <string>

#include "platform/system/class_files.h"
#include "platform/system/files.h"
#include "platform/system/record_lock.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "records/record_history.h"

namespace mb {

SaveResult SaveLoadedRecord(std::string_view data_path, std::string_view record_name,
                            const GradeRecord& record, RecordAsLoaded& loaded,
                            bool overwrite_changed) {
  RecordAsLoaded now;
  if (const FileStatus read = ReadRecordAsItStands(data_path, record_name, now); !read.ok) {
    return {SaveOutcome::kFailed, read.message, {}};
  }
  if (!SameAsLoaded(loaded, now) && !overwrite_changed) {
    return {SaveOutcome::kChangedOnDisk, {}, {}};
  }
  // A lock file removed or replaced under the caller may have let a second editor in: nothing
  // is written then, not even the history.
  if (const FileError lock = CheckHeldRecordLock(RecordFileName(data_path, record_name));
      !lock.ok()) {
    return {SaveOutcome::kFailed,
            "cannot save record file " + QuotedFileName(RecordFileName(data_path, record_name)) +
                ": " + FileErrorReason(lock),
            {}};
  }
  SaveResult result;
  std::string saved_bytes = FormatRecordFile(record);
  // A save that writes what the file already holds replaces nothing worth a version. The version
  // kept is the bytes just compared, never a second read a cache may have cut.
  const bool worth_a_version = now.exists && now.bytes != saved_bytes;
  if (const FileStatus kept =
          worth_a_version ? KeepRecordBytes(data_path, record_name, now.bytes) : FileStatus{};
      !kept.ok) {
    result.history_note = kept.message;
  }
  if (const FileStatus saved = SaveRecord(data_path, record_name, record); !saved.ok) {
    result.outcome = SaveOutcome::kFailed;
    result.reason = saved.message;
    return result;
  }
  loaded = RecordOfBytes(std::move(saved_bytes));
  return result;
}

}  // namespace mb
