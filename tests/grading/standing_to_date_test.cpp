/*
 * Checks the standing to date, an average over only the weights that already have scores, against
 * the final average, where a weighted part without scores counts as 0. MakeRecord turns weights
 * and score rows into a record, EvaluateGrades works it out once, and StandingToDate and
 * PeriodsCountedAsZero both read that one evaluation. The first test walks a table of hand-worked
 * examples, including rejected weights and records with no standing. The second marks every part,
 * so the two averages must agree and no period may count as zero.
 */
#include "grading/standing_to_date.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "grading/grade_rules.h"
#include "support/record_builder.h"

namespace mb {
namespace {

using Scores = std::vector<const char*>;

// The first score row of each period, and the second row of period 4 (Custom's R2).
struct Marks {
  // Indexed by period minus 1; an empty row stands for a period without scores.
  std::array<Scores, 4> first_rows;
  Scores period4_second_row;
};

// A1 = 240 / 3 = 80, A2 = 130 / 2 = 65, A3 = 285 / 3 = 95, R1 = 120 / 2 = 60, R2 = 40.
const Scores kP1 = {"80", "90", "70"};
const Scores kP2 = {"60", "70"};
const Scores kP3 = {"90", "100", "95"};
const Scores kP4 = {"50", "70"};
const Scores kP4Second = {"40"};

// The layout is not passed in: it follows from the weights and from the text in field 86, so each
// case selects it through its data.
GradeRecord MakeRecord(const std::array<const char*, 4>& weights, const Marks& marks,
                       const char* field86) {
  GradeRecord record;
  test::SetWeights(record, weights);
  for (int k = 0; k < 4; ++k) {
    const Scores& row = marks.first_rows[static_cast<size_t>(k)];
    for (size_t i = 0; i < row.size(); ++i) {
      // The first rows start at 6, 26, 46 and 66, so three scores in period 3 (k = 2) fill 46, 47
      // and 48. Period 4 has room for 10 scores here before it would run into its second row at
      // 76.
      record.value[6 + 20 * static_cast<size_t>(k) + i] = row[i];
    }
  }
  for (size_t i = 0; i < marks.period4_second_row.size(); ++i) {
    record.value[76 + i] = marks.period4_second_row[i];
  }
  record.value[86] = field86;
  return record;
}

constexpr std::optional<int> kNone = std::nullopt;
// Bit k stands for period k + 1, so 0b0011 means that periods 1 and 2 counted as zero.
constexpr uint8_t kP3Bit = 0b0100;
constexpr uint8_t kP4Bit = 0b1000;

struct Case {
  const char* name;
  std::array<const char*, 4> weights;
  Marks marks;
  std::optional<int> final_average;  // none: rejected
  // None for rejected weights, and also when the marked weights total 0, which leaves nothing to
  // divide by; final_average tells the two apart.
  std::optional<int> to_date;
  // Marks parts that have weight but no scores. A period of weight 0 is not marked, nor is a
  // pooled period while another period of its pool has scores.
  uint8_t counted_as_zero;
  const char* field86 = "";
};

// Averages are rounded before they are weighted and the result is rounded again, halves to even:
// 58.5 gives 58, but 51.5 gives 52. In the Custom cases the 82 is 655 / 8 = 81.875, the scores of
// periods 1 to 3 pooled. To date divides the same weighted sum by the marked weights instead of
// 100, so 5600 / 100 = 56 becomes 5600 / 75 = 74.67, shown as 75.
const std::vector<Case>& Cases() {
  static const std::vector<Case> kCases = {
      // (30 x 90 + 35 x 90) / 100 = 58.5; to date (30 x 90 + 35 x 90) / 65 = 90
      {"FourPeriods 30, 35, 35, 0 with marks in periods 1 and 2",
       {"30", "35", "35", "0"},
       {{{{"90"}, {"90"}, {}, {}}}, {}},
       58,
       90,
       kP3Bit},
      // (40 x 80 + 30 x 65) / 100 = 51.5; / 70 = 73.57
      {"FourPeriods 40, 30, 20, 10 with two periods marked",
       {"40", "30", "20", "10"},
       {{{kP1, kP2, {}, {}}}, {}},
       52,
       74,
       kP3Bit | kP4Bit},
      // (30 x 84 + 10 x 86) / 40 = 84.5, halves to even
      {"FourPeriods: the scaled division rounds half to even",
       {"30", "10", "20", "40"},
       {{{{"84"}, {"86"}, {}, {}}}, {}},
       34,
       84,
       kP3Bit | kP4Bit},
      // Pooled12, case 4: (60 x 74 + 20 x 95) / 100 = 63.4; / 80 = 79.25
      {"Pooled12 30, 30, 20, 20 without period 4",
       {"30", "30", "20", "20"},
       {{{kP1, kP2, kP3, {}}}, {}},
       63,
       79,
       kP4Bit},
      // Pooled12, case 5: P12 = A1 = 80; (50 x 80) / 100 = 40
      {"Pooled12 25, 25, 50, 0 with period 1 only",
       {"25", "25", "50", "0"},
       {{{kP1, {}, {}, {}}}, {}},
       40,
       80,
       kP3Bit},
      // Pooled12, case 6: (20 x 53) / 100 = 10.6, A4 = 160 / 3
      {"Pooled12 40, 40, 0, 20 with period 4 only",
       {"40", "40", "0", "20"},
       {{{{}, {}, {}, kP4}}, kP4Second},
       11,
       53,
       0b0011},
      // Pooled12, case 7: the final is P12 = 0; period 3 has no weight
      {"Pooled12 50, 50, 0, 0 with marks only where the weight is 0",
       {"50", "50", "0", "0"},
       {{{{}, {}, kP3, {}}}, {}},
       0,
       kNone,
       0b0011},
      // Pooled123, case 2: P123 = A1
      {"Pooled123 10, 10, 10, 0 with period 1 only",
       {"10", "10", "10", "0"},
       {{{kP1, {}, {}, {}}}, {}},
       80,
       80,
       0},
      // Pooled123, case 3: P123 = 370 / 5 = 74; (75 x 74) / 100 = 55.5
      {"Pooled123 25, 25, 25, 25 without periods 3 and 4",
       {"25", "25", "25", "25"},
       {{{kP1, kP2, {}, {}}}, {}},
       56,
       74,
       kP4Bit},
      // Unweighted: every score, (240 + 120) / 5 = 72
      {"Unweighted: the final is already to date",
       {"0", "0", "0", "0"},
       {{{kP1, {}, {}, kP4}}, {}},
       72,
       72,
       0},
      {"FourPeriods 0, 0, 100, 0 before period 3",
       {"0", "0", "100", "0"},
       {{{kP1, {}, {}, {}}}, {}},
       0,
       kNone,
       kP3Bit},
      // Custom: (50 x 82 + 25 x 60) / 100 = 56; / 75 = 74.67
      {"Custom 50, 25, 25 without period 4's second row",
       {"50", "25", "25", "0"},
       {{{kP1, kP2, kP3, kP4}}, {}},
       56,
       75,
       kPeriod4SecondRowBit,
       "Custom"},
      // A row of weight 0 is left out even when it holds scores: 50 x 82 / 50
      {"Custom 50, 0, 50 with the first row of weight 0 marked",
       {"50", "0", "50", "0"},
       {{{kP1, kP2, kP3, kP4}}, {}},
       41,
       82,
       kPeriod4SecondRowBit,
       "Custom"},
      {"Custom rejected",
       {"50", "25", "20", "0"},
       {{{kP1, {}, {}, {}}}, {}},
       kNone,
       kNone,
       0,
       "Custom"},
      {"FourPeriods rejected: 40, 30, 0, 0",
       {"40", "30", "0", "0"},
       {{{kP1, kP2, {}, {}}}, {}},
       kNone,
       kNone,
       0},
      // Case 9: (50 x 80 - 50 x 65) / 100 = 7.5; the marked weights total 0
      {"FourPeriods: marked weights that cancel give no standing",
       {"50", "-50", "100", "0"},
       {{{kP1, kP2, {}, {}}}, {}},
       8,
       kNone,
       kP3Bit},
      {"FourPeriods without any score", {"30", "35", "35", "0"}, {}, 0, kNone, 0b0111},
  };
  return kCases;
}

TEST(StandingToDate, WorkedExamplesForEveryLayout) {
  for (const Case& c : Cases()) {
    const GradeEvaluation e = EvaluateGrades(MakeRecord(c.weights, c.marks, c.field86));
    ASSERT_EQ(e.rejected, !c.final_average.has_value()) << c.name;
    if (c.final_average) {
      EXPECT_EQ(e.final_average, *c.final_average) << c.name;
    }
    const std::optional<int16_t> to_date = StandingToDate(e);
    EXPECT_EQ(to_date.has_value(), c.to_date.has_value()) << c.name;
    // Both must be present before either is dereferenced; a difference in presence has already
    // been reported by the check above.
    if (to_date && c.to_date) {
      EXPECT_EQ(*to_date, *c.to_date) << c.name;
    }
    EXPECT_EQ(PeriodsCountedAsZero(e), c.counted_as_zero) << c.name;
  }
}

// With a score in every part the weights already total 100: the standing is the final average.
TEST(StandingToDate, IsTheFinalAverageOnceEveryPartIsMarked) {
  const Marks all = {{{kP1, kP2, kP3, kP4}}, kP4Second};
  const std::vector<std::array<const char*, 4>> weights = {
      {"0", "0", "0", "0"},     {"10", "10", "10", "0"},  {"25", "25", "25", "25"},
      {"34", "34", "34", "-2"}, {"30", "30", "20", "20"}, {"25", "25", "50", "0"},
      {"40", "40", "0", "20"},  {"50", "50", "0", "0"},   {"0", "0", "0", "100"},
      {"40", "30", "20", "10"}, {"-50", "0", "0", "150"}, {"51", "51", "0", "-2"},
  };
  // The same weights are tried with and without Custom; a set that is rejected is only checked for
  // having no standing.
  for (const char* field86 : {"", "Custom"}) {
    for (const auto& w : weights) {
      const GradeEvaluation e = EvaluateGrades(MakeRecord(w, all, field86));
      if (e.rejected) {
        EXPECT_FALSE(StandingToDate(e).has_value()) << w[0] << " " << field86;
        continue;
      }
      // Comparing the optional with a plain number also fails when it is empty, so this checks
      // that a standing exists.
      EXPECT_EQ(StandingToDate(e), e.final_average)
          << w[0] << ", " << w[1] << ", " << w[2] << ", " << w[3] << " " << field86;
      EXPECT_EQ(PeriodsCountedAsZero(e), 0) << w[0] << " " << field86;
    }
  }
}

}  // namespace
}  // namespace mb
