#include "class/student_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/roster_fixture.h"

namespace mb {
namespace {

using Averages = std::array<std::optional<int16_t>, 4>;
using Rows = std::array<std::optional<int16_t>, 2>;
constexpr std::nullopt_t kNone = std::nullopt;

// A record with the usual cut-offs, the given weights and adjustment, and scores by field.
GradeRecord Record(std::array<const char*, 4> weights, std::map<int, const char*> scores,
                   const char* adjustment = "") {
  GradeRecord record;
  record.value[1] = "Student";
  for (size_t i = 0; i < 4; ++i) {
    record.value[2 + i] = weights[i];
  }
  for (const auto& [field, score] : scores) {
    record.value[static_cast<size_t>(field)] = score;
  }
  record.value[90] = adjustment;
  const char* cutoffs[] = {"93", "90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "0"};
  for (size_t k = 0; k < 12; ++k) {
    record.value[91 + k] = cutoffs[k];
  }
  return record;
}

// Period k's first score is field 6 + 20 (k - 1); its second row starts ten fields on.
TEST(StudentResultOfTest, TakesEachAverageFromWhereTheFormShowsIt) {
  GradeRecord custom =
      Record({"50", "25", "25", ""}, {{6, "90"}, {26, "80"}, {66, "100"}, {67, "90"}, {76, "70"}});
  custom.value[86] = "Custom";
  GradeRecord custom_one_row = custom;
  custom_one_row.value[67].clear();
  custom_one_row.value[76].clear();
  struct Case {
    const char* what;
    GradeRecord record;
    ResultStatus status;
    WeightLayout layout;
    Averages periods;
    Rows rows;
    int computed;
    int final_average;
    const char* letter;
  };
  const Case cases[] = {
      // A1 = 170/2 = 85, A2 = 70, A3 = 0 (no score: none shown), A4 = 121/2 = 60.5 -> 60;
      // F = (850 + 1400 + 0 + 2400)/100 = 46.5 -> 46, plus 5.
      {"four periods",
       Record({"10", "20", "30", "40"}, {{6, "80"}, {16, "90"}, {26, "70"}, {66, "60"}, {76, "61"}},
              "5"),
       ResultStatus::kGraded,
       WeightLayout::kFourPeriods,
       {85, 70, kNone, 60},
       {kNone, kNone},
       46,
       51,
       "F "},
      // P12 = (170 + 70)/3 = 80 for periods 1 and 2; F = (60*80 + 20*90 + 20*100)/100 = 86.
      {"periods 1 and 2 pooled",
       Record({"30", "30", "20", "20"},
              {{6, "80"}, {7, "90"}, {26, "70"}, {46, "90"}, {66, "100"}}),
       ResultStatus::kGraded,
       WeightLayout::kPooled12,
       {80, 80, 90, 100},
       {kNone, kNone},
       86,
       86,
       "B "},
      // P123 = 270/3 = 90 for periods 1 to 3; F = (75*90 + 25*70)/100 = 85.
      {"periods 1 to 3 pooled",
       Record({"25", "25", "25", "25"}, {{6, "80"}, {26, "90"}, {46, "100"}, {66, "70"}}),
       ResultStatus::kGraded,
       WeightLayout::kPooled123,
       {90, 90, 90, 70},
       {kNone, kNone},
       85,
       85,
       "B "},
      // P123 = 170/2 = 85; R1 = 190/2 = 95, R2 = 70; F = (4250 + 2375 + 1750)/100 = 83.75 -> 84.
      {"custom",
       custom,
       ResultStatus::kGraded,
       WeightLayout::kCustom,
       {85, 85, 85, kNone},
       {95, 70},
       84,
       84,
       "B "},
      // A pool is shown when one of its periods holds a score; P12 = 80, A3 = 90, and the
      // unscored period 4 shows none; F = (60*80 + 40*90)/100 = 84.
      {"a pool with one period scored",
       Record({"30", "30", "40", ""}, {{6, "80"}, {46, "90"}}),
       ResultStatus::kGraded,
       WeightLayout::kPooled12,
       {80, 80, 90, kNone},
       {kNone, kNone},
       84,
       84,
       "B "},
      // R1 = 100, R2 has no score (its 0 still counts); F = (4250 + 2500 + 0)/100 = 67.5 -> 68.
      {"custom with one row scored",
       custom_one_row,
       ResultStatus::kGraded,
       WeightLayout::kCustom,
       {85, 85, 85, kNone},
       {100, kNone},
       68,
       68,
       "D+"},
      // No weights: the plain average (80 + 91)/2 = 85.5 -> 86, and no period average.
      {"unweighted",
       Record({"", "", "", ""}, {{6, "80"}, {46, "91"}}),
       ResultStatus::kGraded,
       WeightLayout::kUnweighted,
       {kNone, kNone, kNone, kNone},
       {kNone, kNone},
       86,
       86,
       "B "},
      // 40 + 30 is not 100: the averages stand on the form, the final average and letter do not.
      {"weights rejected",
       Record({"40", "30", "", ""}, {{6, "80"}, {26, "60"}}),
       ResultStatus::kWeightsRejected,
       WeightLayout::kFourPeriods,
       {80, 60, kNone, kNone},
       {kNone, kNone},
       0,
       0,
       ""},
      {"no scores",
       Record({"100", "", "", ""}, {}),
       ResultStatus::kNoScores,
       WeightLayout::kFourPeriods,
       {kNone, kNone, kNone, kNone},
       {kNone, kNone},
       0,
       0,
       ""},
  };
  for (const Case& c : cases) {
    RosterEntry entry;
    entry.record_name = "rec";
    GradeStudent(c.record, entry);
    const StudentResult result = StudentResultOf(entry);
    EXPECT_EQ(result.record_name, "rec") << c.what;
    EXPECT_EQ(result.student_name, "Student") << c.what;
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.layout, c.layout) << c.what;
    EXPECT_EQ(result.period_averages, c.periods) << c.what;
    EXPECT_EQ(result.row_averages, c.rows) << c.what;
    EXPECT_EQ(result.computed_average, c.computed) << c.what;
    EXPECT_EQ(result.final_average, c.final_average) << c.what;
    EXPECT_EQ(result.letter, c.letter) << c.what;
  }
}

class StudentResultsTest : public test::InClassFolder {};

TEST_F(StudentResultsTest, KeepsTheListOrderAndTheUnreadableWithTheirReason) {
  WriteRecord("records/", "bob", Record({"100", "", "", ""}, {{6, "70"}}));
  WriteRecord("records/", "ann", Record({"100", "", "", ""}, {{6, "90"}}));
  WriteFile("records/cy.scr", "\"only\",\"two\"");
  std::vector<std::string> hooked;
  const ClassListing listing =
      ListClass("records/", [&hooked](const std::string& name, const GradeRecord& record) {
        hooked.push_back(name + "=" + record.value[6]);
      });
  const std::vector<StudentResult> results = StudentResults(listing);
  ASSERT_EQ(results.size(), 3U);
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].record_name, listing.entries[i].record_name);
  }
  const StudentResult& broken = results[2].record_name == "cy"   ? results[2]
                                : results[0].record_name == "cy" ? results[0]
                                                                 : results[1];
  EXPECT_EQ(broken.record_name, "cy");
  EXPECT_EQ(broken.status, ResultStatus::kUnreadable);
  EXPECT_FALSE(broken.status_detail.empty());
  // The hook sees each record that could be read, once, as it was loaded.
  std::sort(hooked.begin(), hooked.end());
  EXPECT_EQ(hooked, (std::vector<std::string>{"ann=90", "bob=70"}));
}

}  // namespace
}  // namespace mb
