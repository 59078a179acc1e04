#include "class/period_results.h"

#include "class/student_result.h"

namespace mb {
namespace {

constexpr int16_t kAverageCol = 65;
constexpr int16_t kRowAverageCol = 73;
constexpr int16_t kPeriod4FirstRow = 20;
constexpr int16_t kPeriod4SecondRow = 22;

// The period whose second score row is `row` (10, 14, 18, 22), or 0.
int PeriodOfRow(int16_t row) {
  if (row < 10 || row > 22 || (row - 6) % 4 != 0) {
    return 0;
  }
  return (row - 6) / 4;
}

// An average at column 65 stands for every period of the pool its row begins.
void PlacePeriodAverage(const ResultWrite& write, PeriodResults& results) {
  const int period = PeriodOfRow(write.row);
  if (period == 0) {
    return;
  }
  for (int p = 1; p <= 4; ++p) {
    if (PoolStart(results.layout, p) == period) {
      results.period_averages[static_cast<size_t>(p - 1)] = write.value;
    }
  }
}

}  // namespace

PeriodResults PeriodResultsOf(const GradeEvaluation& evaluation) {
  PeriodResults results;
  results.layout = evaluation.layout;
  if (!evaluation.rejected) {
    results.computed_average = evaluation.final_average;
  }
  // With no score at all every average is the 0 of an empty count: nothing to show.
  if (evaluation.scored_fields == 0) {
    return results;
  }
  for (int i = 0; i < evaluation.write_count; ++i) {
    const ResultWrite& write = evaluation.writes[static_cast<size_t>(i)];
    if (write.col == kAverageCol) {
      PlacePeriodAverage(write, results);
    } else if (write.col == kRowAverageCol && write.row == kPeriod4FirstRow) {
      results.row_averages[0] = write.value;
    } else if (write.col == kRowAverageCol && write.row == kPeriod4SecondRow) {
      results.row_averages[1] = write.value;
    }
  }
  return results;
}

}  // namespace mb
