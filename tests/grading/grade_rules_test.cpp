// The rules of the grade computation, walked through the table of final-average rules: each
// case names the rule its weights must choose, the averages written and the final average.
#include "grading/grade_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "grading/final_rule.h"
#include "support/record_builder.h"

namespace mb {
namespace {

using test::Periods;

// A1 = 240/3 = 80, A2 = 130/2 = 65, A3 = 285/3 = 95, A4 = 160/3 = 53, P12 = 370/5 = 74,
// P123 = 655/8 = 82 (81.875), R1 = 120/2 = 60, R2 = 40/1 = 40, all 80 scores 815/11 = 74.
const Periods kStandard = {{
    {{"80", "90"}, {"70"}},
    {{"60", "70"}, {}},
    {{"90"}, {"100", "95"}},
    {{"50", "70"}, {"40"}},
}};

GradeRecord MakeRecord(const test::WeightTexts& weights, const Periods& periods,
                       const char* field86 = "") {
  return test::RecordWith(weights, periods, field86);
}

using Write = std::tuple<int, int, int>;  // row, column, value

std::vector<Write> Writes(const GradeEvaluation& e) {
  std::vector<Write> out;
  for (int i = 0; i < e.write_count; ++i) {
    out.emplace_back(e.writes[i].row, e.writes[i].col, e.writes[i].value);
  }
  return out;
}

const std::vector<Write> kFourWrites = {{10, 65, 80}, {14, 65, 65}, {18, 65, 95}, {22, 65, 53}};
const std::vector<Write> kPooled12Writes = {{10, 65, 74}, {18, 65, 95}, {22, 65, 53}};
const std::vector<Write> kPooled123Writes = {{10, 65, 82}, {22, 65, 53}};
const std::vector<Write> kCustomWrites = {{10, 65, 82}, {20, 73, 60}, {22, 73, 40}};

std::vector<Write> Plus(std::vector<Write> writes, Write extra) {
  writes.push_back(extra);
  return writes;
}

constexpr std::optional<int> kRejected = std::nullopt;

struct GradeCase {
  const char* name;
  FinalRule rule;
  std::array<const char*, 4> weights;
  std::vector<Write> writes;  // in the order they must reach the screen
  std::optional<int> final_average;
  const char* field86 = "";
  const Periods* periods = &kStandard;
};

// Periods of the rounding cases: only the listed periods hold scores.
const Periods kHalfDown = {{{{"84", "85"}, {}}, {}, {}, {}}};     // 169 / 2
const Periods kHalfUp = {{{{"85", "86"}, {}}, {}, {}, {}}};       // 171 / 2
const Periods k84And85 = {{{{"84"}, {}}, {}, {{"85"}, {}}, {}}};  // A1 84, A3 85
const Periods k85And86 = {{{{"85"}, {}}, {}, {{"86"}, {}}, {}}};  // A1 85, A3 86
const Periods kBlankScore = {{{{"90", "   "}, {}}, {}, {}, {}}};  // 90 / 2
const Periods kEmptyScore = {{{{"90", ""}, {}}, {}, {}, {}}};     // 90 / 1
const Periods kRowRounded = {{{{"1.4", "0"}, {}}, {}, {}, {}}};   // RowSum 1, / 2
// RowSums 2 and 2 over 3 scores give 1; the unrounded 5 / 3 would give 2.
const Periods kRowsRoundedApart = {{{{"2.5", "0"}, {"2.5"}}, {}, {}, {}}};
std::vector<Write> OnlyA1(int a1) {
  return {{10, 65, a1}, {14, 65, 0}, {18, 65, 0}, {22, 65, 0}};
}

const std::vector<GradeCase>& Cases() {
  static const std::vector<GradeCase> kCases = {
      {"all weights 0", FinalRule::kNoWeights, {"0", "0", "0", "0"}, {}, 74},
      {"all weights empty", FinalRule::kNoWeights, {"", "", "", ""}, {}, 74},
      {"60, 60, 60, 0 without a total",
       FinalRule::kFirstThreeEqualPooled,
       {"60", "60", "60", "0"},
       kPooled123Writes,
       82},
      {"10, 10, 10, 0",
       FinalRule::kFirstThreeEqualPooled,
       {"10", "10", "10", "0"},
       kPooled123Writes,
       82},
      // (75 x 82 + 25 x 53) / 100 = 74.75
      {"25, 25, 25, 25",
       FinalRule::kFirstThreeEqualPooledWithFourth,
       {"25", "25", "25", "25"},
       kPooled123Writes,
       75},
      // (99 x 82 + 53) / 100 = 81.71; periods 1 and 2 pooled with 3 and 4 would give 81
      {"33 is at most 33",
       FinalRule::kFirstThreeEqualPooledWithFourth,
       {"33", "33", "33", "1"},
       kPooled123Writes,
       82},
      {"rejected: total 110",
       FinalRule::kFirstThreeEqualPooledWithFourth,
       {"30", "30", "30", "20"},
       kPooled123Writes,
       kRejected},
      // (68 x 74 + 34 x 95 - 2 x 53) / 100 = 81.56; the first three pooled with period 4 would give
      // 83
      {"34 is above 33",
       FinalRule::kFirstTwoEqualPooledWithThirdAndFourth,
       {"34", "34", "34", "-2"},
       kPooled123Writes,
       82},
      // (60 x 74 + 20 x 95 + 20 x 53) / 100 = 74; each period on its own would give 73
      {"30, 30, 20, 20",
       FinalRule::kFirstTwoEqualPooledWithThirdAndFourth,
       {"30", "30", "20", "20"},
       kPooled12Writes,
       74},
      {"rejected: 40, 40, 40, 20",
       FinalRule::kFirstTwoEqualPooledWithThirdAndFourth,
       {"40", "40", "40", "20"},
       kPooled123Writes,
       kRejected},
      // (50 x 74 + 50 x 95) / 100 = 84.5
      {"25, 25, 50, 0 halves to even",
       FinalRule::kFirstTwoEqualPooledWithThird,
       {"25", "25", "50", "0"},
       kPooled12Writes,
       84},
      {"rejected: total 80",
       FinalRule::kFirstTwoEqualPooledWithThird,
       {"30", "30", "20", "0"},
       kPooled12Writes,
       kRejected},
      // (80 x 74 + 20 x 53) / 100 = 69.8
      {"40, 40, 0, 20",
       FinalRule::kFirstTwoEqualPooledWithFourth,
       {"40", "40", "0", "20"},
       kPooled12Writes,
       70},
      {"rejected: total 90",
       FinalRule::kFirstTwoEqualPooledWithFourth,
       {"40", "40", "0", "10"},
       kPooled12Writes,
       kRejected},
      {"50, 50, 0, 0 writes P12 again",
       FinalRule::kFirstTwoEqualPooledAlone,
       {"50", "50", "0", "0"},
       Plus(kPooled12Writes, {10, 65, 74}),
       74},
      {"20, 20, 0, 0 without a total",
       FinalRule::kFirstTwoEqualPooledAlone,
       {"20", "20", "0", "0"},
       Plus(kPooled12Writes, {10, 65, 74}),
       74},
      // (51 x 80 + 51 x 65 - 2 x 53) / 100 = 72.89; periods 1 and 2 pooled with period 4 would give
      // 74
      {"51 is above 50",
       FinalRule::kEachPeriodWeighted,
       {"51", "51", "0", "-2"},
       kPooled12Writes,
       73},
      {"rejected: 60, 60, 0, 0",
       FinalRule::kEachPeriodWeighted,
       {"60", "60", "0", "0"},
       kPooled12Writes,
       kRejected},
      {"0, 0, 0, 100", FinalRule::kOneWeight, {"0", "0", "0", "100"}, kFourWrites, 53},
      {"100, 0, 0, 0", FinalRule::kOneWeight, {"100", "0", "0", "0"}, kFourWrites, 80},
      {"0, 100, 0, 0", FinalRule::kOneWeight, {"0", "100", "0", "0"}, kFourWrites, 65},
      {"0, 0, 100, 0", FinalRule::kOneWeight, {"0", "0", "100", "0"}, kFourWrites, 95},
      {"empty weights are 0", FinalRule::kOneWeight, {"100", "", "", ""}, kFourWrites, 80},
      {"rejected: 0, 0, 50, 0",
       FinalRule::kOneWeight,
       {"0", "0", "50", "0"},
       kFourWrites,
       kRejected},
      // (40 x 80 + 30 x 65 + 20 x 95 + 10 x 53) / 100 = 75.8
      {"40, 30, 20, 10", FinalRule::kEachPeriodWeighted, {"40", "30", "20", "10"}, kFourWrites, 76},
      {"rejected: 40, 30, 0, 0",
       FinalRule::kEachPeriodWeighted,
       {"40", "30", "0", "0"},
       kFourWrites,
       kRejected},
      // (50 x 82 + 25 x 60 + 25 x 40) / 100 = 66
      {"Custom: 50, 25, 25",
       FinalRule::kCustomRows,
       {"50", "25", "25", "0"},
       kCustomWrites,
       66,
       "Custom"},
      {"Custom: W4 plays no part",
       FinalRule::kCustomRows,
       {"50", "25", "25", "77"},
       kCustomWrites,
       66,
       "Custom"},
      {"Custom rejected: 50, 25, 20",
       FinalRule::kCustomRows,
       {"50", "25", "20", "0"},
       {{10, 65, 82}},
       kRejected,
       "Custom"},
      // (50 x 80 + 25 x 65 + 25 x 95) / 100 = 80
      {"\"Custom \" is not Custom",
       FinalRule::kEachPeriodWeighted,
       {"50", "25", "25", "0"},
       kFourWrites,
       80,
       "Custom "},
      {"\"CUSTOM\" is not Custom",
       FinalRule::kEachPeriodWeighted,
       {"50", "25", "25", "0"},
       kFourWrites,
       80,
       "CUSTOM"},
      {"169 / 2 gives 84",
       FinalRule::kOneWeight,
       {"100", "0", "0", "0"},
       OnlyA1(84),
       84,
       "",
       &kHalfDown},
      {"171 / 2 gives 86",
       FinalRule::kOneWeight,
       {"100", "0", "0", "0"},
       OnlyA1(86),
       86,
       "",
       &kHalfUp},
      {"50, 0, 50, 0 with 84 and 85 gives 84",
       FinalRule::kEachPeriodWeighted,
       {"50", "0", "50", "0"},
       {{10, 65, 84}, {14, 65, 0}, {18, 65, 85}, {22, 65, 0}},
       84,
       "",
       &k84And85},
      {"50, 0, 50, 0 with 85 and 86 gives 86",
       FinalRule::kEachPeriodWeighted,
       {"50", "0", "50", "0"},
       {{10, 65, 85}, {14, 65, 0}, {18, 65, 86}, {22, 65, 0}},
       86,
       "",
       &k85And86},
      {"a blanks-only score is a present 0",
       FinalRule::kOneWeight,
       {"100", "0", "0", "0"},
       OnlyA1(45),
       45,
       "",
       &kBlankScore},
      {"an empty score is left out",
       FinalRule::kOneWeight,
       {"100", "0", "0", "0"},
       OnlyA1(90),
       90,
       "",
       &kEmptyScore},
      {"a row sum is rounded before the division",
       FinalRule::kOneWeight,
       {"100", "0", "0", "0"},
       OnlyA1(0),
       0,
       "",
       &kRowRounded},
      {"each row sum is rounded before the rows are added",
       FinalRule::kOneWeight,
       {"100", "0", "0", "0"},
       OnlyA1(1),
       1,
       "",
       &kRowsRoundedApart},
      // (50 x 95 + 50 x 53) / 100 = 74: two weights not 0 but not pooled
      {"0, 0, 50, 50", FinalRule::kEachPeriodWeighted, {"0", "0", "50", "50"}, kFourWrites, 74},
      // Weights are rounded half to even before the cases are chosen: 33.5 is 34, so periods 1 and
      // 2 pooled with 3 and 4 (82) rather than the first three pooled with period 4 (83); 32.5 is
      // 32, so the first three pooled with period 4 with a total of 100: (96 x 82 + 4 x 53) / 100
      // = 80.84.
      {"weights 33.5 round to 34",
       FinalRule::kFirstTwoEqualPooledWithThirdAndFourth,
       {"33.5", "33.5", "33.5", "-2"},
       kPooled123Writes,
       82},
      {"weights 32.5 round to 32",
       FinalRule::kFirstThreeEqualPooledWithFourth,
       {"32.5", "32.5", "32.5", "4"},
       kPooled123Writes,
       81},
      {"weights 50.5 round to 50: periods 1 and 2 pooled alone",
       FinalRule::kFirstTwoEqualPooledAlone,
       {"50.5", "50.5", "0", "0"},
       Plus(kPooled12Writes, {10, 65, 74}),
       74},
      {"Custom with every weight 0 is rejected after P123",
       FinalRule::kCustomRows,
       {"0", "0", "0", "0"},
       {{10, 65, 82}},
       kRejected,
       "Custom"},
      {"Custom ignores W4 in the total",
       FinalRule::kCustomRows,
       {"0", "0", "0", "100"},
       {{10, 65, 82}},
       kRejected,
       "Custom"},
      // Signed: -10 is at most 50, so periods 1 and 2 pooled with period 3: (-20 x 74 + 120 x 95) /
      // 100 = 99.2
      {"negative weights compare signed",
       FinalRule::kFirstTwoEqualPooledWithThird,
       {"-10", "-10", "120", "0"},
       kPooled12Writes,
       99},
      // Each period on its own in the Pooled12 layout reads A1 and A2, which that layout never
      // writes: (60 x 80 + 60 x 65 - 20 x 95) / 100 = 68
      {"negative weights use averages the layout leaves out",
       FinalRule::kEachPeriodWeighted,
       {"60", "60", "-20", "0"},
       kPooled12Writes,
       68},
      // (-50 x 80 + 150 x 53) / 100 = 39.5
      {"each period on its own with a negative weight",
       FinalRule::kEachPeriodWeighted,
       {"-50", "0", "0", "150"},
       kFourWrites,
       40},
  };
  return kCases;
}

// Every rule of kFinalRules has a case in the table, so that a new rule cannot go untested.
TEST(EvaluateGrades, EveryRuleOfTheTableHasACase) {
  for (const FinalRuleText& rule : kFinalRules) {
    bool found = false;
    for (const GradeCase& c : Cases()) {
      found = found || c.rule == rule.rule;
    }
    EXPECT_TRUE(found) << rule.words;
  }
}

TEST(EvaluateGrades, TheFirstRuleWhoseWeightsMatchFormsTheFinalAverage) {
  for (const GradeCase& c : Cases()) {
    const GradeRecord record = MakeRecord(c.weights, *c.periods, c.field86);
    const GradeEvaluation e = EvaluateGrades(record);
    EXPECT_EQ(Writes(e), c.writes) << c.name;
    EXPECT_EQ(e.rejected, !c.final_average.has_value()) << c.name;
    if (c.final_average && !e.rejected) {
      EXPECT_EQ(e.final_average, *c.final_average) << c.name;
    }
    EXPECT_EQ(e.clears_field88, std::string(c.field86) == "Custom") << c.name;
    EXPECT_EQ(e.rule, c.rule) << c.name << ": " << FinalRuleWords(e.rule);
  }
}

// With 16-bit sums these overflow: 3 x 19980 for P123, 75 x 999 for a product.
TEST(EvaluateGrades, ScoresOf999EverywhereKeepTheirAverage) {
  struct Case {
    const char* name;
    std::array<const char*, 4> weights;
    const char* field86;
    std::vector<Write> writes;
    std::optional<int> final_average;
  };
  const std::vector<Case> cases = {
      {"every field 999 (each period on its own, total 3996)",
       {"999", "999", "999", "999"},
       "999",
       {{10, 65, 999}, {22, 65, 999}},
       kRejected},
      {"all weights 0", {"0", "0", "0", "0"}, "", {}, 999},
      {"25, 25, 25, 25", {"25", "25", "25", "25"}, "", {{10, 65, 999}, {22, 65, 999}}, 999},
      {"40, 30, 20, 10",
       {"40", "30", "20", "10"},
       "",
       {{10, 65, 999}, {14, 65, 999}, {18, 65, 999}, {22, 65, 999}},
       999},
      {"Custom 50, 25, 25",
       {"50", "25", "25", "0"},
       "Custom",
       {{10, 65, 999}, {20, 73, 999}, {22, 73, 999}},
       999},
  };
  for (const Case& c : cases) {
    GradeRecord record = test::RecordOfAll("999");
    test::SetWeights(record, c.weights);
    test::SetPeriodNote(record, 1, c.field86);
    const GradeEvaluation e = EvaluateGrades(record);
    EXPECT_EQ(Writes(e), c.writes) << c.name;
    ASSERT_EQ(e.rejected, !c.final_average.has_value()) << c.name;
    if (c.final_average) {
      EXPECT_EQ(e.final_average, *c.final_average) << c.name;
    }
  }
}

// Numbers only a foreign file can hold: row sums saturate at 32767, and a product of two
// saturated values neither overflows nor wraps the final average.
TEST(EvaluateGrades, HugeNumbersSaturate) {
  Periods periods;
  periods[0].first.assign(10, "99999999");
  periods[0].second.assign(10, "99999999");
  const GradeRecord record = MakeRecord({"32767", "-32667", "0", "0"}, periods);
  const GradeEvaluation e = EvaluateGrades(record);
  // A1 = (32767 + 32767) / 20 = 3276.7
  EXPECT_EQ(Writes(e), OnlyA1(3277));
  ASSERT_FALSE(e.rejected);
  EXPECT_EQ(e.final_average, 32767);
}

TEST(FormatResultNumber, BlankOrMinusThenDigitsThenBlank) {
  EXPECT_EQ(FormatResultNumber(85), " 85 ");
  EXPECT_EQ(FormatResultNumber(0), " 0 ");
  EXPECT_EQ(FormatResultNumber(-7), "-7 ");
  EXPECT_EQ(FormatResultNumber(-32768), "-32768 ");
  EXPECT_EQ(FormatResultNumber(999), " 999 ");
}

}  // namespace
}  // namespace mb
