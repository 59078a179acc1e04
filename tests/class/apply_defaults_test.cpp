#include "class/apply_defaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/record_claim.h"
#include "records/record_file.h"
#include "support/kept_versions.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// Weights 30/35/35/0, a note on each period, cut-offs from 90 down.
GradeRecord Defaults() {
  GradeRecord record;
  record.value[1] = "Class defaults";
  const char* weights[] = {"30", "35", "35", "0"};
  const char* notes[] = {"Essays", "Tests", "Project", ""};
  for (int i = 0; i < 4; ++i) {
    record.value[static_cast<size_t>(2 + i)] = weights[i];
    record.value[static_cast<size_t>(86 + i)] = notes[i];
  }
  for (int k = 0; k < 12; ++k) {
    record.value[static_cast<size_t>(91 + k)] = std::to_string(90 - 5 * k);
  }
  return record;
}

// An imported student: a name, a score and an adjustment, no weights, notes or cut-offs.
GradeRecord Imported(std::string_view name) {
  GradeRecord record;
  record.value[1] = std::string(name);
  record.value[6] = "88";
  record.value[90] = "2";
  return record;
}

TEST(WithClassDefaultsTest, TakesOnlyTheChosenParts) {
  struct Case {
    const char* what;
    DefaultsParts parts;
    std::vector<int> taken;  // fields that come from the defaults
  };
  const Case cases[] = {
      {"weights", {true, false, false}, {2, 3, 4}},
      {"notes", {false, true, false}, {86, 87, 88}},
      {"cut-offs", {false, false, true}, {91, 96, 102}},
      {"all three", {true, true, true}, {2, 4, 86, 88, 91, 102}},
  };
  const GradeRecord defaults = Defaults();
  const GradeRecord student = Imported("Lee, Ann");
  for (const Case& c : cases) {
    const GradeRecord out = WithClassDefaults(student, defaults, c.parts);
    for (int f = 1; f <= 102; ++f) {
      const bool taken = (c.parts.weights && f >= 2 && f <= 5) ||
                         (c.parts.notes && f >= 86 && f <= 89) || (c.parts.cutoffs && f >= 91);
      const auto at = static_cast<size_t>(f);
      EXPECT_EQ(out.value[at], taken ? defaults.value[at] : student.value[at])
          << c.what << ", field " << f;
    }
    for (int f : c.taken) {
      EXPECT_FALSE(out.value[static_cast<size_t>(f)].empty()) << c.what << ", field " << f;
    }
  }
}

class ApplyDefaultsTest : public test::InRecordsFolder {};

TEST_F(ApplyDefaultsTest, ChangesEachStudentSkipsOneInUseAndKeepsTheHistory) {
  for (const char* name : {"ann", "bob", "cy"}) {
    WriteRecord("records/", name, Imported(name));
  }
  WriteRecord("records/", "dee",
              WithClassDefaults(Imported("dee"), Defaults(), {true, true, true}));
  const std::string bob_before = ReadFile("records/bob.scr");
  const std::string dee_before = ReadFile("records/dee.scr");
  RecordLock held;  // bob open in a markbook
  ASSERT_TRUE(ClaimRecord("records/", "bob", "markbook", held).ok);

  const AppliedDefaults applied = ApplyClassDefaults("records/", Defaults(), {true, true, true},
                                                     {"ann", "bob", "cy", "dee", "gone"});
  ReleaseRecordLock(held);

  EXPECT_EQ(applied.changed, (std::vector<std::string>{"ann", "cy"}));
  EXPECT_EQ(applied.unchanged, 1u);  // dee had them already
  ASSERT_EQ(applied.in_use.size(), 1u);
  EXPECT_EQ(applied.in_use[0].record_name, "bob");
  EXPECT_NE(applied.in_use[0].reason.find("markbook"), std::string::npos)
      << applied.in_use[0].reason;
  ASSERT_EQ(applied.failed.size(), 1u);  // no record file
  EXPECT_EQ(applied.failed[0].record_name, "gone");
  for (const char* name : {"ann", "cy"}) {
    GradeRecord record;
    ASSERT_TRUE(LoadRecord("records/", name, record).ok) << name;
    EXPECT_EQ(record.value[2], "30") << name;
    EXPECT_EQ(record.value[87], "Tests") << name;
    EXPECT_EQ(record.value[102], "35") << name;
    EXPECT_EQ(record.value[6], "88") << name;  // the scores stay the student's
    EXPECT_EQ(record.value[90], "2") << name;  // and so does the adjustment
    EXPECT_EQ(test::KeptVersionBytes("records/", name),
              (std::vector<std::string>{FormatRecordFile(Imported(name))}))
        << name;
  }
  EXPECT_EQ(ReadFile("records/bob.scr"), bob_before);
  EXPECT_EQ(ReadFile("records/dee.scr"), dee_before);
  EXPECT_TRUE(test::KeptVersionBytes("records/", "bob").empty());
  EXPECT_TRUE(test::KeptVersionBytes("records/", "dee").empty());
  EXPECT_FALSE(fs::exists("records/gone.scr"));
  EXPECT_TRUE(RecordEditor("records/", "ann").empty());  // every claim given up again
}

}  // namespace
}  // namespace mb
