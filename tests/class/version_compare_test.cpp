/*
 * Checks the texts that tell kept versions of a record apart: their times, the parts in which one
 * differs from the current record, and the labels of fields. Each test passes hand-built values to
 * one function and touches no record files.
 */
#include "class/version_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/clock.h"

namespace mb {
namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kNoon = 1'709'208'000 * kSecond;  // 2024-02-29 12:00 UTC

// The time goes into both the name's stamp and the number, with the flag true. The test below adds
// one entry with false and time 0, whose text comes from its name and ends in a question mark.
RecordVersion At(int64_t time_ns) {
  return {"records/history/", "ann." + VersionStamp(time_ns), time_ns, true};
}

TEST(VersionTimeTextsTest, VersionsOfOneSecondAreNumberedInTheOrderKept) {
  // Newest first, as the history lists them: three in one second between two of their own.
  const std::vector<RecordVersion> versions = {
      At(kNoon + 2 * kSecond),
      At(kNoon + kSecond + 900'000'000),
      At(kNoon + kSecond + 5),
      At(kNoon + kSecond),
      At(kNoon),
      {"records/history/", "ann.30000101T000000.000000000Z", 0, false}};
  // The text is made by the same local-time call, so the test holds in any time zone.
  const std::string second = LocalTimeText(kNoon + kSecond);
  EXPECT_EQ(
      VersionTimeTexts(versions),
      (std::vector<std::string>{LocalTimeText(kNoon + 2 * kSecond), second + " #3", second + " #2",
                                second + " #1", LocalTimeText(kNoon), "3000-01-01 00:00:00 ?"}));
}

TEST(VersionDifferencesTest, NamesEachPartThatDiffers) {
  GradeRecord current;
  current.value[1] = "Lee, Ann";
  current.value[2] = "100";
  current.value[26] = "80";
  current.value[91] = "90";
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> changes;  // field, value in the version
    std::vector<std::string> want;
  };
  // Parts come in the form's order, not that of the changes: field 3 is changed last, yet weights
  // come first. P2 holds fields 26 to 45, so 26, 27 and 45 make three scores.
  const Case cases[] = {
      {"the same", {}, {}},
      {"three scores of P2 and the weights",
       {{26, "85"}, {27, "70"}, {45, "1"}, {3, "0"}},
       {"weights", "P2: 3 scores"}},
      {"a score emptied", {{26, ""}}, {"P2: 1 score"}},
      {"every part",
       {{1, "Lee, Anne"}, {5, "10"}, {6, "1"}, {85, "2"}, {89, "Exam"}, {90, "3"}, {102, "1"}},
       {"name", "weights", "P1: 1 score", "P4: 1 score", "notes", "adjustment", "cut-offs"}},
  };
  for (const Case& c : cases) {
    GradeRecord version = current;
    for (const auto& [field, value] : c.changes) {
      version.value[static_cast<size_t>(field)] = value;
    }
    EXPECT_EQ(VersionDifferences(version, current), c.want) << c.what;
  }
}

TEST(FieldLabelTest, NamesFieldsAsTheFormGroupsThem) {
  const std::pair<int, const char*> cases[] = {
      {1, "Name"},         {3, "Weight 2"},    {6, "P1 score 1"},  {45, "P2 score 20"},
      {85, "P4 score 20"}, {86, "P1 note"},    {90, "Adjustment"}, {91, "Cut-off A"},
      {92, "Cut-off A-"},  {102, "Cut-off F"},
  };
  for (const auto& [field, label] : cases) {
    EXPECT_EQ(FieldLabel(field), label) << field;
  }
}

}  // namespace
}  // namespace mb
