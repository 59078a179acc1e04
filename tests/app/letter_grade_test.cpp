#include "app/letter_grade.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "support/record_builder.h"

namespace mb {
namespace {

using Cutoffs = test::CutoffTexts;

// Descending cut-offs: A 90, A- 87, B+ 83, B 80, B- 77, C+ 73, C 70, C- 67, D+ 63, D 60, D- 57,
// F 50.
constexpr Cutoffs kDescending = {"90", "87", "83", "80", "77", "73",
                                 "70", "67", "63", "60", "57", "50"};

GradeRecord WithCutoffs(const Cutoffs& cutoffs, const char* adjustment = "") {
  GradeRecord record;
  test::SetCutoffs(record, cutoffs);
  test::SetAdjustment(record, adjustment);
  return record;
}

// The grade line of the form: the sum at row 3, column 67, the letter at row 3, column 52.
class ShowFinalGradeOnScreen : public ::testing::Test {
 protected:
  void SetUp() override { FreshGradeLine(); }

  static void FreshGradeLine() {
    InstallHeadless();
    // What the backdrop shows where the letter goes.
    WriteTextAt(3, 52, "##");
    SetTextColours(15, 1);
  }
};

TEST_F(ShowFinalGradeOnScreen, WritesTheSumAndTheLetter) {
  struct Case {
    const char* name;
    int final_average;
    const char* adjustment;
    Cutoffs cutoffs;
    const char* sum_text;  // from column 67
    const char* letter;    // columns 52 and 53
  };
  const std::vector<Case> cases = {
      {"a cut-off met exactly", 87, "", kDescending, " 87 ", "A-"},
      {"an adjustment of 10 on 95", 95, "10", kDescending, " 105 ", "A "},
      {"below the last cut-off keeps the backdrop", 40, "", kDescending, " 40 ", "##"},
      {"a negative sum", -5, "", kDescending, "-5 ", "##"},
      {"the highest qualifying letter stays visible",
       85,
       "",
       {"90", "80", "95", "70", "", "", "", "", "", "", "", ""},
       " 85 ",
       "B "},
      {"a fraction from a foreign file", 85, "0.5", kDescending, " 85.5 ", "B+"},
      {"a fraction below zero", -3, "0.25", kDescending, "-2.75 ", "##"},
      {"a negative adjustment", 87, "-5", kDescending, " 82 ", "B "},
      // 88.5 goes to 88, which is below 88.25: B+, where the unrounded sum would give A-.
      {"the letter is chosen on the rounded sum",
       88,
       "0.5",
       {"90", "88.25", "83", "80", "77", "73", "70", "67", "63", "60", "57", "50"},
       " 88.5 ",
       "B+"},
      {"an adjustment pushing the sum below zero", 2, "-7", kDescending, "-5 ", "##"},
  };
  for (const Case& c : cases) {
    FreshGradeLine();
    ShowFinalGrade(static_cast<int16_t>(c.final_average), WithCutoffs(c.cutoffs, c.adjustment));
    const std::string sum_text = c.sum_text;
    EXPECT_EQ(ScreenText(3, 67, static_cast<int>(sum_text.size()) + 1), sum_text + " ") << c.name;
    EXPECT_EQ(ScreenText(3, 52, 2), c.letter) << c.name;
    EXPECT_EQ(CellAttribute(3, 67), 0x1F) << c.name;
  }
}

TEST_F(ShowFinalGradeOnScreen, LetterInTheCurrentColours) {
  ShowFinalGrade(91, WithCutoffs(kDescending));
  EXPECT_EQ(ScreenText(3, 52, 2), "A ");
  EXPECT_EQ(CellAttribute(3, 52), 0x1F);
  EXPECT_EQ(CellAttribute(3, 53), 0x1F);
}

}  // namespace
}  // namespace mb
