#include <gtest/gtest.h>

#include <array>
#include <string>

#include "grading/field_numbers.h"
#include "grading/letter_rules.h"
#include "grading/record_numbers.h"

namespace mb {
namespace {

// The class list takes the letter from the numbers read once; it must be the letter the form's
// twelve tests leave showing, cut-offs in order or not.
TEST(LetterGradeIndexTest, GivesTheLetterTheTwelveTestsLeave) {
  using Cutoffs = std::array<const char*, 12>;
  const Cutoffs in_order = {"93", "90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "0"};
  const Cutoffs out_of_order = {"90", "80", "95", "70", "", "", "", "", "", "", "", ""};
  const Cutoffs decimals = {"92.5", "89.5", "", "", "", "", "", "", "", "", "", " 10"};
  const Cutoffs all_empty = {"", "", "", "", "", "", "", "", "", "", "", ""};
  for (const Cutoffs* cutoffs : {&in_order, &out_of_order, &decimals, &all_empty}) {
    GradeRecord record;
    for (size_t k = 0; k < cutoffs->size(); ++k) {
      record.value[field::kFirstCutoff + k] = (*cutoffs)[k];
    }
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
