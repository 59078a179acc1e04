#include "app/weight_layout.h"

#include "app/field_number.h"

namespace mb {

Weights ReadWeights(const GradeRecord& record) {
  Weights w;
  w.w1 = RoundToInt16(FieldNumber(record.value[2]));
  w.w2 = RoundToInt16(FieldNumber(record.value[3]));
  w.w3 = RoundToInt16(FieldNumber(record.value[4]));
  w.w4 = RoundToInt16(FieldNumber(record.value[5]));
  return w;
}

WeightLayout ClassifyLayout(const Weights& weights, std::string_view field86) {
  if (field86 == "Custom") {
    return WeightLayout::kCustom;
  }
  if (weights.w1 != 0 && weights.w2 == weights.w1) {
    return weights.w3 == weights.w1 ? WeightLayout::kPooled123 : WeightLayout::kPooled12;
  }
  if (weights.w1 == 0 && weights.w2 == 0 && weights.w3 == 0 && weights.w4 == 0) {
    return WeightLayout::kUnweighted;
  }
  return WeightLayout::kFourPeriods;
}

int16_t BackdropScreen(WeightLayout layout) {
  switch (layout) {
    case WeightLayout::kCustom:
      return 24;
    case WeightLayout::kPooled12:
      return 16;
    case WeightLayout::kPooled123:
      return 18;
    case WeightLayout::kUnweighted:
      return 20;
    case WeightLayout::kFourPeriods:
      break;
  }
  return 17;
}

}  // namespace mb
