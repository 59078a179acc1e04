#include "app/record_save.h"

#include "app/keep_history.h"
#include "grading/record_claim.h"
#include "grading/record_file.h"

namespace mb {

SaveResult SaveStudentRecord(RunState& state) {
  FileIdentity now;
  if (const FileStatus looked = CheckRecordIdentity(state.data_path, state.record_name, now);
      !looked.ok) {
    return {SaveOutcome::kFailed, "Not saved: " + looked.message};
  }
  if (now != state.loaded_identity && !state.overwrite_confirmed) {
    state.overwrite_confirmed = true;
    return {SaveOutcome::kChangedOnDisk,
            "The record file changed on disk since it was loaded: S saves over it, Q keeps it"};
  }
  KeepPreviousVersion(state);
  const FileStatus saved = SaveRecord(state.data_path, state.record_name, state.record);
  if (!saved.ok) {
    return {SaveOutcome::kFailed, "Not saved: " + saved.message};
  }
  state.overwrite_confirmed = false;
  state.loaded_identity = RecordFileIdentity(state.data_path, state.record_name);
  return {};
}

}  // namespace mb
