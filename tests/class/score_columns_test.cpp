/*
 * Checks the names, dates and marks out of that a class gives its score columns, and the file
 * columns.txt that holds them. A label such as P2.6 is parsed to an index into ScoreColumns::slot,
 * which in turn leads to a field of the record. The first tests format and parse text in memory,
 * the folder tests load, save and change the real file, and the last one looks columns up by label
 * or name.
 */
#include "class/score_columns.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "class/score_slot.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

TEST(ScoreSlot, LabelsNameTheScoreFieldsByPeriodAndPlace) {
  struct Case {
    const char* label;
    int field;  // 0: no slot
  };
  // Each period has 20 places and the first score is field 6, so P2.6 is 6 + 20 + 5 = 31 and P4.20
  // is 6 + 60 + 19 = 85. A leading zero, as in P1.01, is refused.
  const Case cases[] = {
      {"P1.1", 6},  {"P1.10", 15}, {"P1.11", 16}, {"P1.20", 25}, {"P2.6", 31},
      {"p2.6", 31}, {"P4.20", 85}, {"P0.1", 0},   {"P5.1", 0},   {"P1.21", 0},
      {"P1.0", 0},  {"P1.01", 0},  {"P1", 0},     {"Q1.1", 0},   {"P1.1x", 0},
      {"P12.1", 0}, {"", 0},       {"P1.-1", 0},  {"P1.-9", 0},
  };
  for (const Case& c : cases) {
    const std::optional<int> index = ParseSlotLabel(c.label);
    EXPECT_EQ(index ? SlotField(*index) : 0, c.field) << c.label;
    if (index) {
      // Compares indexes and not texts, because "p2.6" is accepted but its label is written with a
      // capital.
      EXPECT_EQ(ParseSlotLabel(SlotLabel(*index)), index) << c.label;
    }
  }
}

// Slots 0, 25, 40 and 79 are P1.1, P2.6, P3.1 and P4.20. They include both ends of the range, and
// each leaves different parts empty.
ScoreColumns SomeColumns() {
  ScoreColumns columns;
  columns.slot[0] = {"Quiz 1", "2026-09-14", 20};
  columns.slot[25] = {"Essay \x82t\x82", "", std::nullopt};  // "Essay été" in CP437
  columns.slot[79] = {"", "2024-02-29", 999};
  columns.slot[40] = {"", "", 1};
  return columns;
}

TEST(ScoreColumnsFile, RoundTripsEveryPart) {
  const ScoreColumns columns = SomeColumns();
  const std::string text = FormatColumnsFile(columns);
  EXPECT_NE(text.find("P1.1 | Quiz 1 | 2026-09-14 | 20\n"), std::string::npos) << text;
  EXPECT_NE(text.find("P2.6 | Essay \xC3\xA9t\xC3\xA9\n"), std::string::npos)
      << "UTF-8 in the file";
  // An empty part keeps its place when a filled one follows; empty parts at the end are dropped,
  // as in the P2.6 line above.
  EXPECT_NE(text.find("P4.20 |  | 2024-02-29 | 999\n"), std::string::npos) << text;
  ScoreColumns read;
  ASSERT_TRUE(ParseColumnsFile(text, read).ok);
  EXPECT_EQ(read, columns);
  // Written by hand: CRLF, blanks, fewer parts, comments and empty lines.
  ASSERT_TRUE(
      ParseColumnsFile("# mine\r\n\r\n  p1.1|Quiz 1 |2026-09-14|20 \r\nP2.6 | x\r\n", read).ok);
  EXPECT_EQ(read.slot[0], columns.slot[0]);
  EXPECT_EQ(read.slot[25].name, "x");
}

TEST(ScoreColumnsFile, BadLinesAreNamedAndNothingIsTaken) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Dates are checked against the calendar, so February 30 fails despite its correct form. A name
  // that reads as a label is refused, as a head like P1.2 could then mean either a slot or a
  // column.
  const Case cases[] = {
      {"P9.1 | Quiz", "line 1: \"P9.1\" names no score slot (P1.1 to P4.20)"},
      {"# c\nP1.1 | a\nP1.1 | b", "line 3: P1.1 is named twice"},
      {"P1.1 | a | | 20 | more", "line 1: more than four parts (slot | name | date | out of)"},
      {"P1.1 | a | 2026-02-30", "line 1: the date \"2026-02-30\" is no day written YYYY-MM-DD"},
      {"P1.1 | a | 14.9.2026", "line 1: the date \"14.9.2026\" is no day written YYYY-MM-DD"},
      {"P1.1 | a | | 0", "line 1: the mark out of, \"0\", is not a number from 1 to 999"},
      {"P1.1 | a | | 1000", "line 1: the mark out of, \"1000\", is not a number from 1 to 999"},
      {"P1.1 | a | | ten", "line 1: the mark out of, \"ten\", is not a number from 1 to 999"},
      {"P1.1 | A name far too long here", "line 1: the name is longer than 20 characters"},
      {"P1.1 | \xFF", "line 1: the name is not UTF-8 text of the PC character set"},
      {"P1.1 | P1.2", "line 1: a name cannot be a slot's label, such as P2.6"},
  };
  for (const Case& c : cases) {
    // Starts filled, so the last check shows that a failed parse empties the result, even when
    // good lines came before the bad one.
    ScoreColumns read = SomeColumns();
    const FileStatus parsed = ParseColumnsFile(c.text, read);
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_EQ(parsed.message, c.message) << c.text;
    EXPECT_EQ(read, ScoreColumns{}) << c.text;
  }
}

class ScoreColumnsFolder : public test::InClassFolder {};

TEST_F(ScoreColumnsFolder, AClassWithoutTheFileHasNoNames) {
  // Starts filled as well: a missing file counts as success and must clear what was there.
  ScoreColumns columns = SomeColumns();
  EXPECT_TRUE(LoadScoreColumns("", columns).ok);
  EXPECT_EQ(columns, ScoreColumns{});
}

TEST_F(ScoreColumnsFolder, AChangeKeepsTheOtherColumnsAndTheFilesMode) {
  ASSERT_TRUE(SaveScoreColumns("", SomeColumns()).ok);
  // Set after the first save, so the two writes that follow must carry this mode over to what they
  // store.
  ASSERT_EQ(chmod("columns.txt", 0640), 0);
  // A colleague names another column meanwhile.
  ScoreColumns theirs = SomeColumns();
  theirs.slot[3].name = "Lab";
  ASSERT_TRUE(SaveScoreColumns("", theirs).ok);
  ScoreColumns now;
  // Only slot 1 is passed in, so the other columns, "Lab" among them, have to come from the file
  // as it is now.
  ASSERT_TRUE(ChangeScoreColumn("", 1, {"Quiz 2", "", 10}, now).ok);
  EXPECT_EQ(now.slot[3].name, "Lab");
  EXPECT_EQ(now.slot[1].name, "Quiz 2");
  ScoreColumns read;
  ASSERT_TRUE(LoadScoreColumns("", read).ok);
  EXPECT_EQ(read, now);
  struct stat st {};
  ASSERT_EQ(stat("columns.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A file the program cannot read is reported with its line and never written over.
TEST_F(ScoreColumnsFolder, ABadFileIsReportedAndKept) {
  const std::string bad = "P1.1 | Quiz 1\nP1.1 | again\n";
  WriteFile("columns.txt", bad);
  ScoreColumns columns;
  const FileStatus loaded = LoadScoreColumns("", columns);
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(loaded.message, "\"columns.txt\" line 2: P1.1 is named twice");
  ScoreColumns now;
  // A change starts by reading the file and so meets the same error; writing regardless would lose
  // the lines typed there.
  EXPECT_FALSE(ChangeScoreColumn("", 4, {"Lab", "", std::nullopt}, now).ok);
  EXPECT_EQ(ReadFile("columns.txt"), bad);
}

TEST(ScoreColumnsFind, HeadsNameSlotsOrColumns) {
  ScoreColumns columns = SomeColumns();
  columns.slot[5].name = "Test";
  columns.slot[6].name = "test";
  bool ambiguous = false;
  EXPECT_EQ(FindColumn(columns, "quiz 1", ambiguous), 0);
  EXPECT_EQ(FindColumn(columns, " P2.6 ", ambiguous), 25);
  EXPECT_EQ(FindColumn(columns, "Homework", ambiguous), std::nullopt);
  // The flag tells the two empty results apart: "Homework" fits no column, while "TEST" fits slots
  // 5 and 6, because case is ignored.
  EXPECT_FALSE(ambiguous);
  EXPECT_EQ(FindColumn(columns, "TEST", ambiguous), std::nullopt);
  EXPECT_TRUE(ambiguous);
  EXPECT_EQ(ColumnTitle(columns, 0), "Quiz 1");
  // A column without a name is titled by its label.
  EXPECT_EQ(ColumnTitle(columns, 1), "P1.2");
}

}  // namespace
}  // namespace mb
