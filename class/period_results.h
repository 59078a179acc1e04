#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "grading/grade_record.h"
#include "grading/grade_rules.h"
#include "grading/record_numbers.h"
#include "grading/weight_layout.h"

namespace mb {

// The averages one pass of the grade computation shows for a student, by period, for the class's
// numbers and the reports.
struct PeriodResults {
  WeightLayout layout = WeightLayout::kFourPeriods;
  // Per period, the average it counts with under the layout: a pooled average stands in each
  // period of its pool (Pooled12: P12 for periods 1 and 2; Pooled123 and Custom: P123 for 1 to
  // 3); none where the layout computes none (Unweighted, Custom's period 4) or where the period
  // (or its whole pool) holds no score, whose 0 only stands for an empty count.
  std::array<std::optional<int16_t>, 4> period_averages{};
  // Custom only: the averages of period 4's first and second score row, none for a row without
  // a score.
  std::array<std::optional<int16_t>, 2> row_averages{};
  int16_t computed_average = 0;  // the final average before the adjustment, when not rejected
  // The periods (bits as in FinalPart) the final average counts as 0 for want of a score.
  uint8_t counted_as_zero = 0;
};

// The averages of an evaluation of `record`, each taken from the place the form writes it:
// column 65 of a period's second score row (row 10 holding a pooled average), column 73 of
// period 4's rows.
PeriodResults PeriodResultsOf(const GradeEvaluation& evaluation, const GradeRecord& record);
PeriodResults PeriodResultsOf(const GradeEvaluation& evaluation, const RecordNumbers& numbers);

}  // namespace mb
