/*
 * Fills grade records by turning a meaning, such as period and slot, into an index of the record's
 * value array. The setters change only the fields they are given, and RecordWith starts from a new
 * record and calls three of them.
 */
#include "support/record_builder.h"

#include "grading/field_numbers.h"

namespace mb::test {

void SetWeights(GradeRecord& record, const WeightTexts& weights) {
  for (size_t i = 0; i < weights.size(); ++i) {
    record.value[field::kFirstWeight + i] = weights[i];
  }
}

void SetScore(GradeRecord& record, int period, int slot, const std::string& value) {
  // Both count from 1: with 20 scores per period, slot 3 of period 2 is kFirstScore + 22. Both
  // must be in range, since slot 21 of period 1 would be slot 1 of period 2.
  record.value[field::kFirstScore + (period - 1) * field::kScoresPerPeriod + (slot - 1)] = value;
}

void SetPeriods(GradeRecord& record, const Periods& periods) {
  for (int period = 1; period <= 4; ++period) {
    const PeriodScores& scores = periods[static_cast<size_t>(period - 1)];
    for (size_t i = 0; i < scores.first.size(); ++i) {
      SetScore(record, period, static_cast<int>(i) + 1, scores.first[i]);
    }
    for (size_t i = 0; i < scores.second.size(); ++i) {
      // The second row follows the first, so with rows of ten its first score is slot 11.
      SetScore(record, period, field::kScoresPerRow + static_cast<int>(i) + 1, scores.second[i]);
    }
  }
}

void SetPeriodNote(GradeRecord& record, int period, const std::string& note) {
  record.value[field::kFirstPeriodText + period - 1] = note;
}

void SetAdjustment(GradeRecord& record, const std::string& adjustment) {
  record.value[field::kAdjustment] = adjustment;
}

void SetCutoffs(GradeRecord& record, const CutoffTexts& cutoffs) {
  for (size_t i = 0; i < cutoffs.size(); ++i) {
    record.value[field::kFirstCutoff + i] = cutoffs[i];
  }
}

GradeRecord RecordWith(const WeightTexts& weights, const Periods& periods,
                       const std::string& period1_note) {
  GradeRecord record;
  SetWeights(record, weights);
  SetPeriods(record, periods);
  SetPeriodNote(record, 1, period1_note);
  return record;
}

GradeRecord RecordOfAll(const std::string& text) {
  GradeRecord record;
  // Field numbers run from 1 to kFieldCount inclusive; element 0 is left as constructed.
  for (int f = 1; f <= kFieldCount; ++f) {
    record.value[f] = text;
  }
  return record;
}

}  // namespace mb::test
