#include "grading/letter_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "grading/record_numbers.h"
#include "support/record_builder.h"

namespace mb {
namespace {

using test::CutoffTexts;
using Cutoffs = CutoffTexts;

// Descending cut-offs: A 90, A- 87, B+ 83, B 80, B- 77, C+ 73, C 70, C- 67, D+ 63, D 60, D- 57,
// F 50.
constexpr Cutoffs kDescending = {"90", "87", "83", "80", "77", "73",
                                 "70", "67", "63", "60", "57", "50"};
constexpr Cutoffs kEmpty = {"", "", "", "", "", "", "", "", "", "", "", ""};

GradeRecord WithCutoffs(const Cutoffs& cutoffs, const char* adjustment = "") {
  GradeRecord record;
  test::SetCutoffs(record, cutoffs);
  test::SetAdjustment(record, adjustment);
  return record;
}

// Each letter holds from its cut-off up to the one before it; of the letters whose band holds, the
// last is given.
TEST(LetterGrade, TheLastLetterWhoseBandHoldsIsGiven) {
  struct Case {
    const char* name;
    Cutoffs cutoffs;
    int adjusted;
    const char* letter;
  };
  const std::vector<Case> cases = {
      {"exactly c1", kDescending, 90, "A "},
      {"far above c1", kDescending, 105, "A "},
      {"exactly c2", kDescending, 87, "A-"},
      {"just below c1", kDescending, 89, "A-"},
      {"inside the B band", kDescending, 81, "B "},
      {"exactly c12", kDescending, 50, "F "},
      {"below c12 gets no letter", kDescending, 49, ""},
      {"all empty: 0 gets A", kEmpty, 0, "A "},
      {"all empty: any positive gets A", kEmpty, 75, "A "},
      {"all empty: a negative gets nothing", kEmpty, -1, ""},
      // A- (80 to below 90) and B (70 to below 95) both hold; the later one stays.
      {"out of order: 90, 80, 95, 70",
       {"90", "80", "95", "70", "", "", "", "", "", "", "", ""},
       85,
       "B "},
      {"equal neighbours: band 2 is empty",
       {"90", "90", "80", "", "", "", "", "", "", "", "", ""},
       90,
       "A "},
      {"equal neighbours: below them",
       {"90", "90", "80", "", "", "", "", "", "", "", "", ""},
       85,
       "B+"},
      // Cut-offs are compared unrounded: 89 is below 89.4, and 87 below 87.4 (which round down).
      {"a decimal cut-off above",
       {"89.4", "87", "83", "", "", "", "", "", "", "", "", ""},
       89,
       "A-"},
      {"a decimal cut-off below",
       {"89.4", "87", "83", "", "", "", "", "", "", "", "", ""},
       90,
       "A "},
      {"a decimal upper bound", {"90", "87.4", "83", "", "", "", "", "", "", "", "", ""}, 87, "B+"},
      {"every cut-off 999",
       {"999", "999", "999", "999", "999", "999", "999", "999", "999", "999", "999", "999"},
       1998,
       "A "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterGrade(static_cast<int16_t>(c.adjusted), WithCutoffs(c.cutoffs)), c.letter)
        << c.name;
  }
}

TEST(AdjustedAverage, AddsField90RoundedHalfToEven) {
  struct Case {
    const char* name;
    int final_average;
    const char* adjustment;
    int adjusted;
  };
  const std::vector<Case> cases = {
      {"empty adds nothing", 95, "", 95},        {"not capped", 95, "10", 105},
      {"84.5 goes to 84", 84, "0.5", 84},        {"85.5 goes to 86", 85, "0.5", 86},
      {"a negative final average", -5, "3", -2}, {"saturates at 32767", 32767, "99", 32767},
      {"999 on 999", 999, "999", 1998},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdjustedAverage(static_cast<int16_t>(c.final_average),
                              WithCutoffs(kDescending, c.adjustment)),
              c.adjusted)
        << c.name;
  }
}

// The class list takes the letter from the numbers read once; it must be the letter the form's
// twelve tests leave showing, cut-offs in order or not.
TEST(LetterGradeIndexTest, GivesTheLetterTheTwelveTestsLeave) {
  const Cutoffs out_of_order = {"90", "80", "95", "70", "", "", "", "", "", "", "", ""};
  const Cutoffs decimals = {"92.5", "89.5", "", "", "", "", "", "", "", "", "", " 10"};
  for (const Cutoffs* cutoffs : {&kDescending, &out_of_order, &decimals, &kEmpty}) {
    const GradeRecord record = WithCutoffs(*cutoffs, "");
    const RecordNumbers numbers = NumbersOf(record);
    for (int average = -5; average <= 105; ++average) {
      const auto adjusted = static_cast<int16_t>(average);
      const int index = LetterGradeIndex(adjusted, numbers);
      const std::string want = LetterGrade(adjusted, record);
      EXPECT_EQ(index < 0 ? std::string() : std::string(kLetterGrades[static_cast<size_t>(index)]),
                want)
          << "average " << average << ", first cut-off " << (*cutoffs)[0];
    }
  }
}

}  // namespace
}  // namespace mb
