/*
 * Checks that class defaults reach student records, first in memory through WithClassDefaults and
 * then on disk through ApplyClassDefaults. Defaults and Imported fill different fields apart from
 * the name, so a value in the result shows which record it came from. The disk test prepares a
 * student for each outcome (changed, already the same, in use, missing), makes a single call, and
 * then compares the returned lists, the record files, the kept versions and the claims.
 */
#include "class/apply_defaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "grading/field_numbers.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "support/kept_versions.h"
#include "support/record_builder.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// Weights 30/35/35/0, a note on three periods, cut-offs from 90 down by 5.
GradeRecord Defaults() {
  GradeRecord record;
  record.value[field::kName] = "Class defaults";
  test::SetWeights(record, {"30", "35", "35", "0"});
  test::SetPeriodNote(record, 1, "Essays");
  test::SetPeriodNote(record, 2, "Tests");
  test::SetPeriodNote(record, 3, "Project");
  test::SetCutoffs(record,
                   {"90", "85", "80", "75", "70", "65", "60", "55", "50", "45", "40", "35"});
  return record;
}

// An imported student: a name, a score and an adjustment, no weights, notes or cut-offs.
GradeRecord Imported(std::string_view name) {
  GradeRecord record;
  record.value[field::kName] = std::string(name);
  test::SetScore(record, 1, 1, "88");
  test::SetAdjustment(record, "2");
  return record;
}

TEST(WithClassDefaultsTest, TakesOnlyTheChosenParts) {
  struct Case {
    const char* what;
    DefaultsParts parts;
  };
  const Case cases[] = {
      {"weights", {true, false, false}},
      {"notes", {false, true, false}},
      {"cut-offs", {false, false, true}},
      {"all three", {true, true, true}},
  };
  const GradeRecord defaults = Defaults();
  const GradeRecord student = Imported("Lee, Ann");
  for (const Case& c : cases) {
    const GradeRecord out = WithClassDefaults(student, defaults, c.parts);
    // Field by field, by the part each plays: the chosen parts from the defaults, the rest
    // (name, scores, adjustment) the student's.
    for (int f = 1; f <= field::kCount; ++f) {
      // These ranges rely on the order of the field numbers: weights stop where the scores start,
      // period texts stop at the adjustment, and cut-offs run to the last field. A field outside
      // the chosen ranges must equal the student's, so copying one field too many fails as surely
      // as copying one too few.
      const bool weight = f >= field::kFirstWeight && f < field::kFirstScore;
      const bool note = f >= field::kFirstPeriodText && f < field::kAdjustment;
      const bool cutoff = f >= field::kFirstCutoff;
      const bool taken =
          (c.parts.weights && weight) || (c.parts.notes && note) || (c.parts.cutoffs && cutoff);
      const auto at = static_cast<size_t>(f);
      EXPECT_EQ(out.value[at], taken ? defaults.value[at] : student.value[at])
          << c.what << ", field " << f;
    }
  }
}

class ApplyDefaultsTest : public test::InRecordsFolder {};

TEST_F(ApplyDefaultsTest, ChangesEachStudentSkipsOneInUseAndKeepsTheHistory) {
  for (const char* name : {"ann", "bob", "cy"}) {
    WriteRecord("records/", name, Imported(name));
  }
  // This record already holds all three parts, so applying them again changes nothing. It must be
  // counted as unchanged, not rewritten, and gain no kept version.
  WriteRecord("records/", "dee",
              WithClassDefaults(Imported("dee"), Defaults(), {true, true, true}));
  const std::string bob_before = ReadFile("records/bob.scr");
  const std::string dee_before = ReadFile("records/dee.scr");
  RecordLock held;  // bob open in a markbook
  // The claim has to be held throughout the call below, since that is what makes bob count as in
  // use.
  ASSERT_TRUE(ClaimRecord("records/", "bob", "markbook", held).ok);

  const AppliedDefaults applied = ApplyClassDefaults("records/", Defaults(), {true, true, true},
                                                     {"ann", "bob", "cy", "dee", "gone"});
  // Given up before the checks, because a failing ASSERT returns from the test at once and would
  // skip a later release.
  ReleaseRecordLock(held);

  EXPECT_EQ(applied.changed, (std::vector<std::string>{"ann", "cy"}));
  EXPECT_EQ(applied.unchanged, 1u);  // dee had them already
  ASSERT_EQ(applied.in_use.size(), 1u);
  EXPECT_EQ(applied.in_use[0].record_name, "bob");
  // The reason must name the program given to ClaimRecord, so that the teacher knows what to
  // close.
  EXPECT_NE(applied.in_use[0].reason.find("markbook"), std::string::npos)
      << applied.in_use[0].reason;
  ASSERT_EQ(applied.failed.size(), 1u);  // no record file
  EXPECT_EQ(applied.failed[0].record_name, "gone");
  for (const char* name : {"ann", "cy"}) {
    GradeRecord record;
    ASSERT_TRUE(LoadRecord("records/", name, record).ok) << name;
    EXPECT_EQ(record.value[field::kFirstWeight], "30") << name;
    EXPECT_EQ(record.value[field::kFirstPeriodText + 1], "Tests") << name;
    // Offset 11 is the twelfth and last cut-off, 35, which shows that the whole run from 90 down
    // was copied.
    EXPECT_EQ(record.value[field::kFirstCutoff + 11], "35") << name;
    EXPECT_EQ(record.value[field::kFirstScore], "88") << name;  // the scores stay the student's
    EXPECT_EQ(record.value[field::kAdjustment], "2") << name;   // and so does the adjustment
    // Exactly one version is kept, byte for byte the record as it was before the defaults went in.
    EXPECT_EQ(test::KeptVersionBytes("records/", name),
              (std::vector<std::string>{FormatRecordFile(Imported(name))}))
        << name;
  }
  EXPECT_EQ(ReadFile("records/bob.scr"), bob_before);
  EXPECT_EQ(ReadFile("records/dee.scr"), dee_before);
  EXPECT_TRUE(test::KeptVersionBytes("records/", "bob").empty());
  EXPECT_TRUE(test::KeptVersionBytes("records/", "dee").empty());
  // A name without a record is reported as failed; applying defaults must not create the student.
  EXPECT_FALSE(fs::exists("records/gone.scr"));
  EXPECT_TRUE(RecordEditor("records/", "ann").empty());  // every claim given up again
}

}  // namespace
}  // namespace mb
