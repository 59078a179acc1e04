#pragma once

#include <optional>

#include "app/run_end.h"
#include "app/run_state.h"

namespace mb {

// The results menu: "s" saves, "h" shows the eight help pages, "q" quits to roster, "c" paints
// screen 4 and returns nullopt so that the form cycle resumes editing. Returns a RunEnd for quit,
// a failed save (fatal) or a stop.
std::optional<RunEnd> RunResultsMenu(RunState& state);

}  // namespace mb
