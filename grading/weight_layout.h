#pragma once

#include <cstdint>
#include <string_view>

#include "grading/grade_record.h"
#include "grading/record_numbers.h"

namespace mb {

// Fields 2 to 5 as rounded whole numbers.
struct Weights {
  int16_t w1 = 0;
  int16_t w2 = 0;
  int16_t w3 = 0;
  int16_t w4 = 0;
};

// Which averages the form shows: Custom (field 86 exactly "Custom": periods 1 to 3 pooled and
// period 4's two rows), equal first two weights pool periods 1 and 2 (and with an equal third,
// periods 1 to 3), no weights show none, any other weights show the four periods.
enum class WeightLayout { kCustom, kPooled12, kPooled123, kUnweighted, kFourPeriods };

// The weights of a record: FieldNumber of fields 2 to 5, rounded half to even, saturated.
Weights ReadWeights(const GradeRecord& record);
Weights ReadWeights(const RecordNumbers& numbers);

// The layout of a record, in the order above: "Custom" first, then the weights.
WeightLayout ClassifyLayout(const Weights& weights, std::string_view field86);

}  // namespace mb
