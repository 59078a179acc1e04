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

enum class WeightLayout { kCustom, kPooled12, kPooled123, kUnweighted, kFourPeriods };

// The weights of a record: FieldNumber of fields 2 to 5, rounded half to even, saturated.
Weights ReadWeights(const GradeRecord& record);
Weights ReadWeights(const RecordNumbers& numbers);

// The first matching row of the layout table: field 86 exactly "Custom", then the weights.
WeightLayout ClassifyLayout(const Weights& weights, std::string_view field86);

}  // namespace mb
