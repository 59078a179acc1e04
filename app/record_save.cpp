#include "app/record_save.h"

#include "app/history_note.h"

namespace mb {

MenuSaveResult SaveStudentRecord(RunState& state) {
  const SaveResult saved = SaveLoadedRecord(state.data_path, state.record_name, state.record,
                                            state.loaded, state.overwrite_confirmed);
  if (!saved.history_note.empty()) {
    ShowHistoryNotKept(saved.history_note);
  }
  switch (saved.outcome) {
    case SaveOutcome::kChangedOnDisk:
      state.overwrite_confirmed = true;
      return {SaveOutcome::kChangedOnDisk,
              "The record changed on disk since it was loaded: S saves over it, Q keeps it"};
    case SaveOutcome::kFailed:
      return {SaveOutcome::kFailed, "Not saved: " + saved.reason};
    case SaveOutcome::kSaved:
      break;
  }
  state.overwrite_confirmed = false;
  return {};
}

}  // namespace mb
