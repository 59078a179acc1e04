#pragma once

#include <cstdint>
#include <optional>

#include "grading/grade_rules.h"

namespace mb {

// The standing to date of an evaluation: the final average's rule taken over only the parts that
// hold a score, their weights scaled to total 100, rounded as the final average is. While every
// part holds a score it is the final average. None when the weights were rejected or no part with
// a weight holds a score.
std::optional<int16_t> StandingToDate(const GradeEvaluation& evaluation);

// StandingToDate with the adjustment of field 90 added, as the final average shown has it.
std::optional<int16_t> AdjustedStandingToDate(const GradeEvaluation& evaluation,
                                              const GradeRecord& record);
std::optional<int16_t> AdjustedStandingToDate(const GradeEvaluation& evaluation,
                                              const RecordNumbers& numbers);

// The periods (bits as in FinalPart) that the final average counts with an average of 0 because
// they hold no score; none when the weights were rejected.
uint8_t PeriodsCountedAsZero(const GradeEvaluation& evaluation);

}  // namespace mb
