#include "class/score_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class/score_slot.h"
#include "reports/scores_csv.h"

namespace mb {
namespace {

// A sheet of three students in memory, two of the same name; P1.1 is "Quiz 1", out of 20.
MarksSheet SmallSheet() {
  MarksSheet sheet;
  for (const auto& [record, name] : std::vector<std::pair<const char*, const char*>>{
           {"ann", "Lee, Ann"}, {"bob", "Ng, Bob"}, {"bob_2", "Ng, Bob"}, {"eve", "\x90ve"}}) {
    RosterEntry entry;
    entry.record_name = record;
    entry.student_name = name;
    sheet.listing.entries.push_back(entry);
    GradeRecord values;
    values.value[1] = name;
    sheet.rows.push_back({PackRecord(values), true, {}, {}});
  }
  sheet.columns.slot[0] = {"Quiz 1", "", 20};
  return sheet;
}

std::string Marks(const ScoreImportRow& row) {
  std::string text;
  for (const ImportedMark& mark : row.marks) {
    text += SlotLabel(mark.index) + "=" + mark.text + " ";
  }
  return text;
}

TEST(ScoreImport, RowsMatchOneStudentAndHoldValidMarks) {
  const MarksSheet sheet = SmallSheet();
  const std::string csv =
      "\xEF\xBB\xBFname,Quiz 1,P2.6,Final average\r\n"
      "\"lee, ann\",18,85,70\r\n"  // 2: any case; the class CSV's own column passed over
      "\"Ng, Bob\",5,\r\n"         // 3: two students of that name
      "Nobody,1,2\r\n"             // 4
      "\xC3\x89ve,21,\r\n"         // 5: above the 20 Quiz 1 is out of
      "\xC3\x89ve,,x\r\n"          // 6: not a mark
      "\xC3\x89ve, , \r\n"         // 7: no mark at all
      "\r\n"                       // empty rows are skipped
      "\xC3\x89ve,20,\r\n"         // 9: UTF-8 name, CP437 in the class
      "Lee Ann,1,1\r\n"            // 10
      "\"Lee, Ann\",1,1\r\n";      // 11: the student of line 2 again
  const ScoreImportPlan plan = PlanScoreImport(csv, sheet, RosterCsvHeads());
  ASSERT_EQ(plan.problem, "");
  ASSERT_EQ(plan.rows.size(), 2u);
  EXPECT_EQ(plan.rows[0].line, 2);
  EXPECT_EQ(plan.rows[0].sheet_row, 0);
  EXPECT_EQ(Marks(plan.rows[0]), "P1.1=18 P2.6=85 ");
  EXPECT_EQ(plan.rows[1].line, 9);
  EXPECT_EQ(plan.rows[1].sheet_row, 3);
  EXPECT_EQ(Marks(plan.rows[1]), "P1.1=20 ");
  const std::vector<std::pair<int, std::string>> want = {
      {3, "\"Ng, Bob\" names 2 students of the class: give the record name"},
      {4, "\"Nobody\" is no student of the class"},
      {5, "P1.1 \"21\": 21 is above the 20 that Quiz 1 is out of."},
      {6, "P2.6 \"x\": A mark is digits only."},
      {7, "no mark for \"\x90ve\""},
      {10, "\"Lee Ann\" is no student of the class"},
      {11, "the student of line 2 again"},
  };
  ASSERT_EQ(plan.refused.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(plan.refused[i].line, want[i].first);
    EXPECT_EQ(plan.refused[i].reason, want[i].second);
  }
}

TEST(ScoreImport, HeadsThatCannotBeUsedRefuseTheWholeFile) {
  MarksSheet sheet = SmallSheet();
  sheet.columns.slot[2].name = "Lab";
  sheet.columns.slot[3].name = "lab";
  struct Case {
    const char* csv;
    const char* problem;
  };
  const Case cases[] = {
      {"", "no header: the file has no rows"},
      {"Quiz 1,record\r\n",
       "line 1: the first column must name the student (record, or name, "
       "student)"},
      {"record,Quiz 9\r\n",
       "line 1: \"Quiz 9\" (column 2) names no score slot (P1.1 to P4.20) "
       "and no column of the class"},
      {"record,LAB\r\n",
       "line 1: \"LAB\" (column 2) names two columns of the class: use P1.1 to "
       "P4.20"},
      {"record,P1.1,Quiz 1\r\n", "line 1: two columns give P1.1"},
      {"record,Student name\r\n", "line 1: no column names a score slot"},
  };
  for (const Case& c : cases) {
    const ScoreImportPlan plan = PlanScoreImport(c.csv, sheet, RosterCsvHeads());
    EXPECT_EQ(plan.problem, c.problem) << c.csv;
    EXPECT_TRUE(plan.rows.empty()) << c.csv;
  }
}

// What --csv --all-scores prints comes back through the import unchanged.
TEST(ScoreImport, TheClassCsvWithEveryScoreComesBack) {
  MarksSheet sheet = SmallSheet();
  sheet.columns.slot[21].name = "Essay";
  sheet.columns.slot[30].name = "P-test";
  sheet.columns.slot[40].name = "=HYPERLINK";
  SetPackedValue(sheet.rows[0].record, 6, "20");
  SetPackedValue(sheet.rows[0].record, 27, "7");
  SetPackedValue(sheet.rows[1].record, 85, "999");
  SetPackedValue(sheet.rows[3].record, 36, "0");
  const std::string csv = FormatScoresCsv(sheet);
  EXPECT_NE(csv.find(",Status,Quiz 1,P1.2,"), std::string::npos);
  EXPECT_NE(csv.find(",P2.1,Essay,P2.3,"), std::string::npos);
  EXPECT_NE(csv.find(",P3.1,"), std::string::npos) << "a formula-like name is headed by its label";
  EXPECT_EQ(csv.find("HYPERLINK"), std::string::npos);
  const ScoreImportPlan plan = PlanScoreImport(csv, sheet, RosterCsvHeads());
  ASSERT_EQ(plan.problem, "");
  // Record names head the first column, so the two of the same name are told apart; a row with
  // no mark at all is refused, and nothing else.
  ASSERT_EQ(plan.refused.size(), 1u);
  EXPECT_EQ(plan.refused[0].reason, "no mark for \"bob_2\"");
  ASSERT_EQ(plan.rows.size(), 3u);
  EXPECT_EQ(Marks(plan.rows[0]), "P1.1=20 P2.2=7 ");
  EXPECT_EQ(Marks(plan.rows[1]), "P4.20=999 ");
  EXPECT_EQ(Marks(plan.rows[2]), "P2.11=0 ");
}

}  // namespace
}  // namespace mb
