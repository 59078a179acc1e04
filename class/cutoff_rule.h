#pragma once

#include "grading/grade_record.h"
#include "grading/record_numbers.h"

namespace mb {

// Whether a record's twelve cut-offs (fields 91 to 102) can give a letter that means something.
enum class CutoffUse {
  kUsable,      // each at or below the one before, not all zero: one letter or none
  kNone,        // all empty (or all zero): any average of 0 or more would read "A"
  kOutOfOrder,  // one above the one before it: several letters hold, the last one shows
};

// Classifies the cut-offs by their numeric values, as the letter rule reads them (an empty
// cut-off counts as 0, so trailing empty ones only leave their letters unreachable).
CutoffUse CheckCutoffs(const GradeRecord& record);
CutoffUse CheckCutoffs(const RecordNumbers& numbers);

}  // namespace mb
