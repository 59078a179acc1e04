/*
 * Picks the averages to show out of the list of writes a grade evaluation made, telling them apart
 * by row and column alone; writes at other places are passed over. The value comes from the write,
 * but the record's filled flags decide whether it is shown. The evaluation and the record must
 * therefore belong to the same student and scores.
 */
#include "class/period_results.h"

#include "class/student_result.h"
#include "grading/field_numbers.h"
#include "grading/standing_to_date.h"

namespace mb {
namespace {

constexpr int16_t kAverageCol = 65;
constexpr int16_t kRowAverageCol = 73;
constexpr int16_t kPeriod4FirstRow = 20;
constexpr int16_t kPeriod4SecondRow = 22;

// The period whose second score row is `row` (10, 14, 18, 22), or 0.
int PeriodOfRow(int16_t row) {
  // Row 10 gives 1 and row 22 gives 4; row 20 leaves a remainder of 2 and so gives 0.
  if (row < 10 || row > 22 || (row - 6) % 4 != 0) {
    return 0;
  }
  return (row - 6) / 4;
}

// True when one of `count` score fields from `first` holds anything.
bool AnyScore(const RecordNumbers& record, int first, int count) {
  for (int f = first; f < first + count; ++f) {
    if (record.filled[static_cast<size_t>(f)]) {
      return true;
    }
  }
  return false;
}

int FirstScoreOf(int period) {
  return field::kFirstScore + (period - 1) * field::kScoresPerPeriod;
}

// An average at column 65 stands for every period of the pool its row begins, when the pool
// holds a score.
void PlacePeriodAverage(const ResultWrite& write, const RecordNumbers& record,
                        PeriodResults& results) {
  const int period = PeriodOfRow(write.row);
  if (period == 0) {
    return;
  }
  // One score anywhere in the pool is enough: with periods 1 to 3 pooled, a score in period 2
  // alone gives all three the average. A row whose period begins no pool matches nothing here.
  bool scored = false;
  for (int p = 1; p <= 4; ++p) {
    scored = scored || (PoolStart(results.layout, p) == period &&
                        AnyScore(record, FirstScoreOf(p), field::kScoresPerPeriod));
  }
  for (int p = 1; p <= 4 && scored; ++p) {
    if (PoolStart(results.layout, p) == period) {
      results.period_averages[static_cast<size_t>(p - 1)] = write.value;
    }
  }
}

}  // namespace

PeriodResults PeriodResultsOf(const GradeEvaluation& evaluation, const GradeRecord& record) {
  return PeriodResultsOf(evaluation, NumbersOf(record));
}

PeriodResults PeriodResultsOf(const GradeEvaluation& evaluation, const RecordNumbers& record) {
  PeriodResults results;
  results.layout = evaluation.layout;
  // A rejected evaluation leaves the average at 0, which by itself looks the same as a computed 0.
  if (!evaluation.rejected) {
    results.computed_average = evaluation.final_average;
  }
  results.counted_as_zero = PeriodsCountedAsZero(evaluation);
  for (int i = 0; i < evaluation.write_count; ++i) {
    const ResultWrite& write = evaluation.writes[static_cast<size_t>(i)];
    const int period4 = FirstScoreOf(4);
    if (write.col == kAverageCol) {
      PlacePeriodAverage(write, record, results);
    } else if (write.col == kRowAverageCol && write.row == kPeriod4FirstRow &&
               AnyScore(record, period4, field::kScoresPerRow)) {
      results.row_averages[0] = write.value;
    } else if (write.col == kRowAverageCol && write.row == kPeriod4SecondRow &&
               AnyScore(record, period4 + field::kScoresPerRow, field::kScoresPerRow)) {
      results.row_averages[1] = write.value;
    }
  }
  return results;
}

}  // namespace mb
