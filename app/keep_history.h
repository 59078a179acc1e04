#pragma once

#include "app/run_state.h"

namespace mb {

// Keeps the record file as it stands now in the class's history, just before a save replaces
// it. A failure never stops the save: it is shown on the form's frame line (row 2), where it
// stays until the form is next painted, and the save goes on.
void KeepPreviousVersion(const RunState& state);

}  // namespace mb
