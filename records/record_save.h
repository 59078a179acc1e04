#pragma once

#include <string>
#include <string_view>

#include "grading/grade_record.h"
#include "records/record_as_loaded.h"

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
// caller holds the record's claim. Refuses with kChangedOnDisk, writing nothing, when the file no
// longer holds the bytes loaded (`loaded`) unless `overwrite_changed`; otherwise keeps the file
// as it stands in the history (unless it already holds exactly what is saved), then replaces it
// whole or not at all. On kSaved `loaded` becomes what was written.
SaveResult SaveLoadedRecord(std::string_view data_path, std::string_view record_name,
                            const GradeRecord& record, RecordAsLoaded& loaded,
                            bool overwrite_changed);

}  // namespace mb
