#pragma once

#include <string>

#include "app/run_state.h"
#include "records/record_save.h"

namespace mb {

// What SaveStudentRecord did and, unless saved, the line to show.
struct MenuSaveResult {
  SaveOutcome outcome = SaveOutcome::kSaved;
  std::string message;
};

// Saves the run's record unless the file changed on disk since it was loaded and the user has
// not said to overwrite it; a failed save leaves the old file and the session as they were.
MenuSaveResult SaveStudentRecord(RunState& state);

}  // namespace mb
