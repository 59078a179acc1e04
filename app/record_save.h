#pragma once

#include <string>

#include "app/run_state.h"

namespace mb {

// How a save from the results menu ended.
enum class SaveOutcome { kSaved, kChangedOnDisk, kFailed };

// What SaveStudentRecord did and, unless saved, the line to show.
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kSaved;
  std::string message;
};

// Saves the run's record unless the file changed on disk since it was loaded and the user has
// not said to overwrite it; a failed save leaves the old file and the session as they were.
SaveResult SaveStudentRecord(RunState& state);

}  // namespace mb
