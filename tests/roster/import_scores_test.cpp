/*
 * Imports marks from a CSV into records that already exist and checks that nothing but the named
 * slots changes. A head names its slot by the column's title, as Quiz 2, or by its place, as P2.6;
 * a row names its student by record or by name. ImportScores takes a flag: with false one refused
 * row stops all writing, with true the good rows are written and the status is still 1. SetUp
 * keeps the bytes of both records, and the tests compare against them.
 */
#include <gtest/gtest.h>

#include <string>

#include "class/marks_sheet.h"
#include "class/school_ids.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "reports/scores_csv.h"
#include "roster/import_scores_option.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

class ImportScoresTest : public test::InRecordsFolder {
 protected:
  void SetUp() override {
    InRecordsFolder::SetUp();
    for (const auto& [record, name] : {std::pair{"ann", "Lee, Ann"}, std::pair{"bob", "Ng, Bob"}}) {
      GradeRecord values = Named(name);
      values.value[2] = "100";
      values.value[6] = "1";
      values.value[7] = "2";
      // Stands for the fields that a marks file does not name; if the import dropped it while
      // rewriting a record, the byte comparisons would fail.
      values.value[88] = "kept";
      WriteRecord("records/", record, values);
    }
    // Gives slot P1.2, field 7 of the record, the title Quiz 2 and a mark out of 20; this is why a
    // mark of 21 is refused later.
    WriteFile("columns.txt", "P1.2 | Quiz 2 | | 20\n");
    ann_before_ = ReadFile("records/ann.scr");
    bob_before_ = ReadFile("records/bob.scr");
  }

  static GradeRecord OnDisk(const char* name) {
    GradeRecord record;
    EXPECT_TRUE(LoadRecord("records/", name, record).ok);
    return record;
  }

  std::string ann_before_;
  std::string bob_before_;
};

TEST_F(ImportScoresTest, OnlyTheNamedSlotsChange) {
  WriteFile("marks.csv", "record,Quiz 2,P2.6\r\nann,20,\r\nbob,,85\r\n");
  EXPECT_EQ(ImportScores("marks.csv", false), 0);
  GradeRecord ann = OnDisk("ann");
  GradeRecord bob = OnDisk("bob");
  EXPECT_EQ(ann.value[7], "20");
  EXPECT_EQ(bob.value[31], "85");
  EXPECT_EQ(bob.value[7], "2") << "an empty cell leaves its slot";
  // Putting the old values back into the loaded record and formatting it must give the first bytes
  // again, so a change to any other field shows up.
  ann.value[7] = "2";
  bob.value[31].clear();
  EXPECT_EQ(FormatRecordFile(ann), ann_before_) << "nothing else of ann changed";
  EXPECT_EQ(FormatRecordFile(bob), bob_before_);
}

// One bad row, or a student another program edits, and nothing is written; unless asked.
TEST_F(ImportScoresTest, ARefusedRowWritesNothingUnlessAskedTo) {
  struct Case {
    const char* what;
    const char* csv;
    bool hold_bob;
    const char* written;  // the record the good row writes
  };
  const Case cases[] = {
      {"a mark above the mark out of", "record,Quiz 2\r\nann,21\r\nbob,5\r\n", false, "bob"},
      {"a student not in the class", "record,Quiz 2\r\nann,7\r\nbob,5\r\nzed,1\r\n", false, "ann"},
      {"a student in use", "name,Quiz 2\r\n\"lee, ann\",7\r\n\"ng, bob\",5\r\n", true, "ann"},
  };
  for (const Case& c : cases) {
    WriteFile("marks.csv", c.csv);
    RecordLock lock;
    // The claim lasts through both imports, so bob's row is refused each time; it must be released
    // before the next case, which needs to write bob.
    if (c.hold_bob) {
      ASSERT_TRUE(ClaimRecord("records/", "bob", "markbook", lock).ok);
    }
    EXPECT_EQ(ImportScores("marks.csv", false), 1) << c.what;
    EXPECT_EQ(ReadFile("records/ann.scr"), ann_before_) << c.what;
    EXPECT_EQ(ReadFile("records/bob.scr"), bob_before_) << c.what;
    // This second run starts from untouched records only because the first one wrote nothing.
    EXPECT_EQ(ImportScores("marks.csv", true), 1) << c.what << ": still says a row was refused";
    // Both records start with "2" in this slot, so any other value means the row was written.
    EXPECT_NE(OnDisk(c.written).value[7], "2") << c.what << ": the good row written";
    ReleaseRecordLock(lock);
    // Both files are put back because the next case compares with the same first bytes.
    WriteFile("records/ann.scr", ann_before_);
    WriteFile("records/bob.scr", bob_before_);
  }
}

// What roster --csv --all-scores prints, the school's identifiers among it, comes back.
TEST_F(ImportScoresTest, TheClassCsvWithEveryScoreComesBack) {
  SchoolIds ids;
  ids.column = "Admission No";
  ids.by_record = {{"ann", "A1"}, {"bob", "B2"}};
  ASSERT_TRUE(SaveSchoolIds("", ids).ok);
  GradeRecord ann = OnDisk("ann");
  ann.value[31] = "44";
  WriteRecord("records/", "ann", ann);
  MarksSheet sheet = OpenMarksSheet("records/", {});
  LoadSheetRows(sheet, 0, 2);
  const std::string csv = FormatScoresCsv(sheet, ids);
  ASSERT_NE(csv.find("Record name,Admission No,"), std::string::npos) << csv.substr(0, 200);
  // A mark changed in the spreadsheet: ann's P2.6, the last 44 of the file (her averages come
  // before the slots).
  std::string edited = csv;
  // The search runs from the end because the same number can stand earlier in her row, among the
  // averages. The commas keep it from matching part of a longer number, and four characters
  // replace four.
  edited.replace(edited.rfind(",44,"), 4, ",45,");
  WriteFile("marks.csv", edited);
  EXPECT_EQ(ImportScores("marks.csv", false), 0) << "every row taken, no head refused";
  ann.value[31] = "45";
  EXPECT_EQ(OnDisk("ann").value, ann.value) << "only the changed mark changed";
  EXPECT_EQ(ReadFile("records/bob.scr"), bob_before_);
}

TEST_F(ImportScoresTest, AFileThatCannotBeUsedChangesNothing) {
  // No column is called Quiz 9. The flag that lets good rows through does not help against a bad
  // head: the status is 1 and ann's valid row is not written.
  WriteFile("marks.csv", "record,Quiz 9\r\nann,1\r\n");
  EXPECT_EQ(ImportScores("marks.csv", true), 1);
  EXPECT_EQ(ImportScores("missing.csv", true), 1);
  EXPECT_EQ(ReadFile("records/ann.scr"), ann_before_);
}

}  // namespace
}  // namespace mb
