#pragma once

#include <string>
#include <string_view>

#include "grading/grade_record.h"
#include "platform/system/files.h"

namespace mb {

// How a save of a loaded record ended.
enum class SaveOutcome { kSaved, kChangedOnDisk, kFailed };

// What SaveLoadedRecord did: on kFailed `reason` is the one line saying why (no "Not saved"
// prefix); `history_note` is why the previous version could not be kept, when it could not
// (the save still went ahead).
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kSaved;
  std::string reason;
  std::string history_note;
};

// The one save path for a record someone loaded and edited, in MARKBOOK or in roster; the
// caller holds the record's claim. Refuses with kChangedOnDisk, writing nothing, when the file is
// no longer the one loaded (`loaded_identity`) unless `overwrite_changed`; otherwise keeps the
// file as it stands in the history (unless it already holds exactly what is saved), then
// replaces it whole or not at all. On kSaved
// `loaded_identity` becomes the new file's.
SaveResult SaveLoadedRecord(std::string_view data_path, std::string_view record_name,
                            const GradeRecord& record, FileIdentity& loaded_identity,
                            bool overwrite_changed);

}  // namespace mb
