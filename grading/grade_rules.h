#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "grading/final_rule.h"
#include "grading/grade_record.h"
#include "grading/record_numbers.h"
#include "grading/weight_layout.h"

namespace mb {

// One number the computation writes on the form, in the order it is known.
struct ResultWrite {
  int16_t row;
  int16_t col;
  int16_t value;
};

// The periods a part of the final average stands for, as bits: period k is bit k - 1; Custom's
// two rows of period 4 are the bits kPeriod4FirstRowBit and kPeriod4SecondRowBit.
inline constexpr uint8_t kPeriod4FirstRowBit = 1U << 4U;
inline constexpr uint8_t kPeriod4SecondRowBit = 1U << 5U;

// One part the final average is made of: a period, a pool of periods, one of Custom's rows of
// period 4, or (all weights 0) every score.
struct FinalPart {
  long long weight = 0;  // what its average is multiplied by; 100 where the rule takes it whole
  int16_t average = 0;   // 0 when it holds no score
  bool scored = false;   // at least one of its score fields is not empty
  uint8_t periods = 0;   // the bits of the periods (or rows) it stands for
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
  // The parts the matching rule of the weights weighs (none when rejected): the final average is
  // the sum of weight times average over them divided by 100, rounded.
  std::array<FinalPart, 4> parts{};
  int part_count = 0;
};

// The computation of the period averages and the final average, pure.
GradeEvaluation EvaluateGrades(const GradeRecord& record);
GradeEvaluation EvaluateGrades(const RecordNumbers& numbers);

// A number as the form shows it: a blank or a minus sign, the digits, a blank.
std::string FormatResultNumber(long long value);

}  // namespace mb
