/*
 * Rounds the four weights to whole numbers and chooses from them, and from the text of field 86,
 * which averages are shown. The tests run in a fixed order, and the first that matches decides.
 */
#include "grading/weight_layout.h"

#include "grading/field_number.h"
#include "grading/field_numbers.h"

namespace mb {

Weights ReadWeights(const GradeRecord& record) {
  Weights w;
  w.w1 = RoundToInt16(FieldNumber(record.value[field::kFirstWeight]));
  w.w2 = RoundToInt16(FieldNumber(record.value[field::kFirstWeight + 1]));
  w.w3 = RoundToInt16(FieldNumber(record.value[field::kFirstWeight + 2]));
  w.w4 = RoundToInt16(FieldNumber(record.value[field::kFirstWeight + 3]));
  return w;
}

Weights ReadWeights(const RecordNumbers& numbers) {
  Weights w;
  w.w1 = RoundToInt16(numbers.number[field::kFirstWeight]);
  w.w2 = RoundToInt16(numbers.number[field::kFirstWeight + 1]);
  w.w3 = RoundToInt16(numbers.number[field::kFirstWeight + 2]);
  w.w4 = RoundToInt16(numbers.number[field::kFirstWeight + 3]);
  return w;
}

WeightLayout ClassifyLayout(const Weights& weights, std::string_view field86) {
  if (field86 == "Custom") {
    return WeightLayout::kCustom;
  }
  // Without the nonzero test, four zero weights would count as pooled. Weights 25, 25, 25, 25 give
  // kPooled123 and 30, 30, 20, 20 give kPooled12; the fourth weight plays no part.
  if (weights.w1 != 0 && weights.w2 == weights.w1) {
    return weights.w3 == weights.w1 ? WeightLayout::kPooled123 : WeightLayout::kPooled12;
  }
  if (weights.w1 == 0 && weights.w2 == 0 && weights.w3 == 0 && weights.w4 == 0) {
    return WeightLayout::kUnweighted;
  }
  // Equality among other weights does not pool: 0, 0, 50, 50 ends here.
  return WeightLayout::kFourPeriods;
}

}  // namespace mb
