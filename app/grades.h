#pragma once

#include <cstdint>

#include "grading/grade_record.h"
#include "grading/grade_rules.h"

namespace mb {

// The pass of the form step: writes the averages as they are known, empties field 88 in the
// Custom layout, and on rejection shows screen 15, waits for a key and shows screen 4.
// Returns false on WeightsRejected (or a stop), true with `final_average` otherwise.
bool ComputeGrades(GradeRecord& record, int16_t& final_average);

}  // namespace mb
