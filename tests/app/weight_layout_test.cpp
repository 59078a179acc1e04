/*
 * Checks how a record's four weights and its field 86 become a layout, and how that layout becomes
 * a backdrop screen number. Each table row is written into a fresh record as text, read back
 * through ReadWeights, classified, and the result handed to BackdropScreen, so one row covers the
 * whole chain. A second test gives ReadWeights out-of-range and malformed text and checks the
 * numbers it returns.
 */
#include "grading/weight_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "app/screen_numbers.h"

namespace mb {
namespace {

struct LayoutCase {
  std::array<const char*, 4> weights;
  const char* field86;
  WeightLayout want;
  int16_t screen;
};

std::string Show(const LayoutCase& c) {
  std::ostringstream out;
  out << "weights " << c.weights[0] << "," << c.weights[1] << "," << c.weights[2] << ","
      << c.weights[3] << " field 86 \"" << c.field86 << "\"";
  return out.str();
}

TEST(WeightLayout, CustomThenTheWeightsChooseTheLayoutAndItsBackdrop) {
  using L = WeightLayout;
  // "Custom" wins over the weights, even when all are zero, but only on an exact match: another
  // case or a stray blank falls back to the weights. Three equal weights pool periods 1 to 3
  // whether the fourth is 25 or 0.
  const LayoutCase cases[] = {
      {{"50", "50", "0", "0"}, "", L::kPooled12, 16},
      {{"25", "25", "25", "25"}, "", L::kPooled123, 18},
      {{"0", "0", "0", "0"}, "", L::kUnweighted, 20},
      {{"", "", "", ""}, "", L::kUnweighted, 20},
      {{"0", "0", "0", "5"}, "", L::kFourPeriods, 17},
      {{"0", "50", "50", "0"}, "", L::kFourPeriods, 17},
      {{"40", "40", "40", "0"}, "", L::kPooled123, 18},
      {{"10", "20", "30", "40"}, "", L::kFourPeriods, 17},
      {{"10", "20", "30", "40"}, "Custom", L::kCustom, 24},
      {{"0", "0", "0", "0"}, "Custom", L::kCustom, 24},
      {{"50", "50", "0", "0"}, "custom", L::kPooled12, 16},
      {{"50", "50", "0", "0"}, "Custom ", L::kPooled12, 16},
      {{"50", "50", "0", "0"}, " Custom", L::kPooled12, 16},
      // Rounded half to even before comparing: 49.5 is 50, 50.5 is 50 too.
      {{"49.5", "50.5", "0", "0"}, "", L::kPooled12, 16},
      {{"0.4", "0", "0", "0"}, "", L::kUnweighted, 20},
      {{"abc", "0", "0", "0"}, "", L::kUnweighted, 20},
  };
  for (const LayoutCase& c : cases) {
    GradeRecord record;
    for (int i = 0; i < 4; ++i) {
      record.value[2 + i] = c.weights[i];
    }
    record.value[86] = c.field86;
    const WeightLayout layout = ClassifyLayout(ReadWeights(record), record.value[86]);
    EXPECT_EQ(layout, c.want) << Show(c);
    EXPECT_EQ(BackdropScreen(layout), c.screen) << Show(c);
  }
}

TEST(WeightLayout, WeightsSaturateFromForeignFiles) {
  GradeRecord record;
  // Too many digits clamp to the 16-bit limits instead of wrapping. Leading blanks are skipped and
  // reading stops at the first character that is no part of the number, so "  7x" gives 7.
  record.value[2] = std::string(400, '9');
  record.value[3] = "-99999";
  record.value[4] = "12.5";
  record.value[5] = "  7x";
  const Weights w = ReadWeights(record);
  EXPECT_EQ(w.w1, 32767);
  EXPECT_EQ(w.w2, -32768);
  EXPECT_EQ(w.w3, 12);
  EXPECT_EQ(w.w4, 7);
}

}  // namespace
}  // namespace mb
