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
                            const GradeRecord& record, FileIdentity& loaded_identity,
                            bool overwrite_changed) {
  FileIdentity now;
  if (const FileStatus looked = CheckRecordIdentity(data_path, record_name, now); !looked.ok) {
    return {SaveOutcome::kFailed, looked.message, {}};
  }
  if (now != loaded_identity && !overwrite_changed) {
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
  // A save that writes what the file already holds replaces nothing worth a version.
  std::string on_disk;
  const bool unchanged = ReadWholeFile(RecordFileName(data_path, record_name), on_disk).ok() &&
                         on_disk == FormatRecordFile(record);
  if (const FileStatus kept = unchanged ? FileStatus{} : KeepRecordHistory(data_path, record_name);
      !kept.ok) {
    result.history_note = kept.message;
  }
  if (const FileStatus saved = SaveRecord(data_path, record_name, record); !saved.ok) {
    result.outcome = SaveOutcome::kFailed;
    result.reason = saved.message;
    return result;
  }
  loaded_identity = RecordFileIdentity(data_path, record_name);
  return result;
}

}  // namespace mb
