#pragma once

#include "app/run_end.h"
#include "app/run_state.h"

namespace mb {

// Edits the form from `current_field`, then checks, computes and shows the grade and runs the
// results menu, going back to editing after a rejection or its "c"; returns only when the run
// ends (hand-over, fatal save failure or stop).
RunEnd FormCycle(RunState& state);

}  // namespace mb
