/*
 * Forms an average from just those parts of an evaluation that hold scores, and reports the
 * periods that the final average counts as zero. Both work on the part list that EvaluateGrades
 * leaves behind; the adjusted variants add the adjustment only when StandingToDate gives a result.
 */
#include "grading/standing_to_date.h"

#include "grading/field_number.h"
#include "grading/letter_rules.h"

namespace mb {

std::optional<int16_t> StandingToDate(const GradeEvaluation& evaluation) {
  long long sum_of_products = 0;
  long long sum_of_weights = 0;
  for (int i = 0; i < evaluation.part_count; ++i) {
    const FinalPart& part = evaluation.parts[static_cast<size_t>(i)];
    // If a part of weight 60 averages 80 and one of weight 40 has no scores, the sums are 4800 and
    // 60, which gives 80 where the final average is 48.
    if (part.scored) {
      sum_of_products += part.weight * part.average;
      sum_of_weights += part.weight;
    }
  }
  // The zero test guards the division below. Weights are signed, so scored parts of 50 and -50
  // also end here.
  if (evaluation.rejected || sum_of_weights == 0) {
    return std::nullopt;
  }
  // Scaling the weights to 100 and dividing by 100 is one division by their sum; when every
  // part is scored the sum is 100 and this is the final average's own division.
  return RoundToInt16(static_cast<double>(sum_of_products) / static_cast<double>(sum_of_weights));
}

std::optional<int16_t> AdjustedStandingToDate(const GradeEvaluation& evaluation,
                                              const GradeRecord& record) {
  const std::optional<int16_t> to_date = StandingToDate(evaluation);
  if (!to_date) {
    return std::nullopt;
  }
  return AdjustedAverage(*to_date, record);
}

std::optional<int16_t> AdjustedStandingToDate(const GradeEvaluation& evaluation,
                                              const RecordNumbers& numbers) {
  const std::optional<int16_t> to_date = StandingToDate(evaluation);
  if (!to_date) {
    return std::nullopt;
  }
  return AdjustedAverage(*to_date, numbers);
}

uint8_t PeriodsCountedAsZero(const GradeEvaluation& evaluation) {
  uint8_t periods = 0;
  for (int i = 0; i < evaluation.part_count; ++i) {
    const FinalPart& part = evaluation.parts[static_cast<size_t>(i)];
    // A part of weight 0 takes nothing from the final average, so its periods are not reported.
    if (!part.scored && part.weight != 0) {
      periods = static_cast<uint8_t>(periods | part.periods);
    }
  }
  return periods;
}

}  // namespace mb
