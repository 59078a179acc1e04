#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "grading/final_rule.h"
#include "grading/grade_record.h"
#include "grading/weight_layout.h"

namespace mb {

// One number the computation writes on the form, in the order it is known.
struct ResultWrite {
  int16_t row;
  int16_t col;
  int16_t value;
};

// Everything one pass of the grade computation finds, without touching the console.
struct GradeEvaluation {
  WeightLayout layout = WeightLayout::kFourPeriods;
  FinalRule rule = FinalRule::kNoWeights;  // how the final average was formed
  bool rejected = false;                   // WeightsRejected
  int16_t final_average = 0;               // valid when not rejected
  bool clears_field88 = false;             // the Custom layout empties field 88
  std::array<ResultWrite, 8> writes{};
  int write_count = 0;
  int scored_fields = 0;  // non-empty fields among the 80 scores
};

// The computation of the period averages and the final average, pure.
GradeEvaluation EvaluateGrades(const GradeRecord& record);

// A number as the form shows it: a blank or a minus sign, the digits, a blank.
std::string FormatResultNumber(long long value);

}  // namespace mb
