#pragma once

#include <chrono>
#include <string>

#include "app/background_save.h"
#include "app/run_state.h"
#include "records/record_save.h"

namespace mb {

// What SaveStudentRecord did and, unless saved, the line to show.
struct MenuSaveResult {
  SaveOutcome outcome = SaveOutcome::kSaved;
  std::string message;
  std::string brief;       // a shorter wording of `message`, for a row too narrow for it
  bool still_out = false;  // the share did not answer in time: the save goes on in the background
};

// The environment variable that sets how long a save may take before the session goes on
// without it, in seconds (a decimal fraction allowed); kSaveWaitDefault when unset or unusable.
inline constexpr const char* kSaveWaitVariable = "MARKBOOK_SAVE_WAIT";
inline constexpr std::chrono::milliseconds kSaveWaitDefault{15000};

// The wait for a save that kSaveWaitVariable gives.
std::chrono::milliseconds SaveWait();

// Saves the run's record unless the file changed on disk since it was loaded and the user has
// not said to overwrite it; a failed save leaves the old file and the session as they were. The
// save runs in the class folder by its full path (entered again when the folder went away under
// the run) and, when it did not go through because the folder had gone, is tried once more
// there. A save
// that takes longer than SaveWait goes on in the background (still_out); none is started
// while one is still out.
MenuSaveResult SaveStudentRecord(RunState& state);

// The result of a save that went on in the background once it has finished.
MenuSaveResult TakeLateSave(RunState& state);

// The save a run's session works on: the record file relative to the class folder, entered again
// by its full path before the save, and once more for a second try when the first did not go
// through with the folder gone (a share remounted at the same path: the run's old folder is dead).
SaveJobResult SaveInClassFolder(SaveJob job);

// The lines the save shows on the message line when the share is slow.
std::string SaveNotAnsweredLine(std::chrono::milliseconds wait);
inline constexpr const char* kSaveStillOutLine =
    "The share has not answered the last save yet: S again once it has";
inline constexpr const char* kQuitWithSaveOutLine =
    "The share has not answered the last save: Q again quits not knowing if it saved";
inline constexpr const char* kLateSavedLine = "The share answered at last: the record is saved";

}  // namespace mb
