#pragma once

#include <array>
#include <string>
#include <vector>

#include "grading/grade_record.h"

namespace mb::test {

// A record built by what its fields mean, so that no test spells a field's number.

// The scores of one period: its first row of ten, then its second (missing ones stay empty).
struct PeriodScores {
  std::vector<std::string> first;
  std::vector<std::string> second;
};
using Periods = std::array<PeriodScores, 4>;
using WeightTexts = std::array<const char*, 4>;
using CutoffTexts = std::array<const char*, 12>;

// Weights W1 to W4.
void SetWeights(GradeRecord& record, const WeightTexts& weights);

// The scores of all four periods; slots not given are left as they are.
void SetPeriods(GradeRecord& record, const Periods& periods);

// One score: `slot` 1 to 20 of `period` 1 to 4.
void SetScore(GradeRecord& record, int period, int slot, const std::string& value);

// The note of `period` 1 to 4 (the first one's "Custom" chooses the Custom layout).
void SetPeriodNote(GradeRecord& record, int period, const std::string& note);

void SetAdjustment(GradeRecord& record, const std::string& adjustment);

// The twelve cut-offs, A first.
void SetCutoffs(GradeRecord& record, const CutoffTexts& cutoffs);

// A record holding weights, scores and the first period's note.
GradeRecord RecordWith(const WeightTexts& weights, const Periods& periods,
                       const std::string& period1_note = "");

// A record whose every field holds `text`.
GradeRecord RecordOfAll(const std::string& text);

}  // namespace mb::test
