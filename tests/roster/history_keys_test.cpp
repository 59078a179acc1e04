/*
 * Drives the roster by key scripts through class defaults, adding, removing, recovering and
 * renaming students, and the earlier versions of a record. Each test plants records in the
 * "records/" folder, runs the roster once or more, and then checks the files, the way the run
 * ended and the text left on the screen. Graded builds the records, so the figures on screen
 * follow from its weight, adjustment and cut-offs. A script may end on purpose while a question or
 * list is showing, which leaves that screen to be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "class/class_defaults.h"
#include "class/new_student.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "platform/pc/key_string.h"
#include "records/record_claim.h"
#include "records/record_history.h"
#include "roster/list_view.h"
#include "roster/roster_keys_fixture.h"
#include "roster/roster_run.h"
#include "support/fixed_clock.h"
#include "support/key_script.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using namespace test::keys;

const KeyString kYes = CharKey('y');
const KeyString kNo = CharKey('n');
const KeyString kQuit = CharKey('q');

// A student with weights, a note, an adjustment, cut-offs and one score.
GradeRecord Graded(std::string_view name, std::string_view score) {
  // Fields hold text, not numbers. The adjustment in field 90 is added to the average: a score of
  // 75 is listed as 77. The cut-offs fill fields 91 to 102, from A down to F, so 77 lies between
  // 80 (A-) and 70 (B+) and earns a B+.
  GradeRecord record;
  record.value[1] = std::string(name);
  record.value[2] = "100";
  record.value[86] = "Essays";
  record.value[90] = "2";
  const char* cutoffs[] = {"90", "80", "70", "60", "50", "40", "30", "20", "15", "10", "5", "1"};
  for (int k = 0; k < 12; ++k) {
    record.value[91U + static_cast<size_t>(k)] = cutoffs[k];
  }
  record.value[6] = std::string(score);
  return record;
}

class HistoryKeysTest : public test::RosterKeysTest {
 protected:
  // Reads the screen the last Run left behind, so call it before the next Run.
  static std::string Status() { return RowText(StatusRow()); }
};

TEST_F(HistoryKeysTest, DefaultsAreOfferedFromTheSelectedStudentOrEmpty) {
  struct Case {
    const char* what;
    KeyString answer;
    bool made;
    std::string weight;  // field 2 of the defaults
  };
  const Case cases[] = {
      {"Esc makes none", kEsc, false, ""},
      {"n starts empty", kNo, true, ""},
      {"y takes the selected student's", kYes, true, "100"},
  };
  for (const Case& c : cases) {
    // Defaults made by the case before would be opened without a question, so each case starts
    // from an empty folder.
    fs::remove_all("records");
    WriteRecord("records/", "ann", Graded("Lee, Ann", "85"));
    // The final q is needed only after Esc. Once defaults are made, the roster ends at once to
    // have them edited, and q is never read.
    const RosterEnd end = Run({CharKey('d'), c.answer, kQuit});
    EXPECT_EQ(ClassDefaultsExist("records/"), c.made) << c.what;
    if (!c.made) {
      EXPECT_EQ(end.kind, RosterEndKind::kQuit) << c.what;
      EXPECT_NE(Status().find("No class defaults"), std::string::npos) << c.what << Status();
      continue;
    }
    EXPECT_EQ(end.kind, RosterEndKind::kEdit) << c.what << ": " << Status();
    EXPECT_EQ(end.record_name, kClassDefaultsName) << c.what;
    GradeRecord defaults;
    ASSERT_TRUE(LoadClassDefaults("records/", defaults).ok) << c.what;
    EXPECT_EQ(defaults.value[2], c.weight) << c.what;
    EXPECT_EQ(defaults.value[6], "") << c.what;  // never a score
  }
  // Once they exist (the last case made them), "d" opens them straight away.
  const RosterEnd end = Run({CharKey('D')});
  // No answer follows the key, so a question here would use up the script and the run would not
  // end in an edit. The capital letter works as well.
  EXPECT_EQ(end.kind, RosterEndKind::kEdit);
  EXPECT_EQ(end.record_name, kClassDefaultsName);
}

TEST_F(HistoryKeysTest, ANewStudentFromTheDefaultsShowsAMeaningfulStanding) {
  WriteRecord("records/", kClassDefaultsName, Graded("Class defaults", ""));
  // With defaults in place, "n" goes straight to its prompts: first the record name, then the
  // student's name. Without them it would ask about defaults first, and these letters would be
  // taken as the answer.
  Run(Join({{CharKey('n')}, Typed("bob"), {kEnter}, Typed("Bell, Bob"), {kEnter, kQuit}}));
  GradeRecord bob;
  ASSERT_TRUE(LoadRecord("records/", "bob", bob).ok);
  EXPECT_EQ(bob.value[1], "Bell, Bob");
  // This cut-off was never typed, so it can only have come from the defaults.
  EXPECT_EQ(bob.value[91], "90");
  EXPECT_EQ(ScreenText(kListTopRow, 3, 3), "bob");  // the only student: no defaults line
  // The defaults are a record in the same folder, but must not be listed as a student.
  EXPECT_EQ(ScreenText(kListTopRow + 1, 3, 10), std::string(10, ' '));
}

TEST_F(HistoryKeysTest, RemoveAsksThenRecoverBringsTheStudentBack) {
  WriteRecord("records/", "ann", Graded("Lee, Ann", "85"));
  // Kept as raw bytes, so that a refused removal and a recovery are both held to the exact file
  // and not just to equal values.
  const std::string marks = ReadFile("records/ann.scr");

  Run({CharKey('x'), kNo, kQuit});
  EXPECT_EQ(ReadFile("records/ann.scr"), marks);
  EXPECT_NE(Status().find("Nothing removed"), std::string::npos) << Status();

  // Del asks the same question as "x".
  Run({ExtendedKey(scan::kDel), kYes, kQuit});
  EXPECT_FALSE(fs::exists("records/ann.scr"));
  EXPECT_NE(Status().find("Removed ann (Lee, Ann)"), std::string::npos) << Status();
  EXPECT_NE(RowText(1).find(" 0 students"), std::string::npos) << RowText(1);

  // The removed students' list, then Enter and a confirmation.
  Run({CharKey('u'), kEnter, kYes, kQuit});
  EXPECT_EQ(ReadFile("records/ann.scr"), marks);
  EXPECT_NE(Status().find("Recovered ann"), std::string::npos) << Status();
  EXPECT_EQ(ScreenText(kListTopRow, 3, 3), "ann");

  // Recovering took ann off the removed list, so "u" has nothing to show. It only leaves a
  // message, and q then ends the roster itself.
  Run({CharKey('u'), kQuit});
  EXPECT_NE(Status().find("No removed students"), std::string::npos) << Status();
}

TEST_F(HistoryKeysTest, RenamePromptsAndRefusesANameInUse) {
  WriteRecord("records/", "ann", Graded("Lee, Ann", "85"));
  WriteRecord("records/", "bob", Graded("Bell, Bob", "70"));  // listed first: "Bell" < "Lee"

  // Down is needed because Bob is chosen at the start; without it the script would rename Bob to
  // his own name.
  Run(Join({{kDown, CharKey('r')}, Typed("bob"), {kEnter, kQuit}}));
  EXPECT_NE(Status().find("already exists"), std::string::npos) << Status();
  EXPECT_TRUE(fs::exists("records/ann.scr"));

  // The prompt starts empty, unlike one that offers the old value: typing "ann-lee" gives just
  // that, not "annann-lee".
  Run(Join({{kDown, CharKey('r')}, Typed("ann-lee"), {kEnter, kQuit}}));
  EXPECT_NE(Status().find("Renamed ann to ann-lee"), std::string::npos) << Status();
  EXPECT_TRUE(fs::exists("records/ann-lee.scr"));
  EXPECT_FALSE(fs::exists("records/ann.scr"));
  // The list is sorted by the student's name, not the record's, so Ann stays on the second line
  // after the rename.
  EXPECT_EQ(ScreenText(kListTopRow + 1, 3, 7), "ann-lee");
}

TEST_F(HistoryKeysTest, QuestionsFitTheStatusLineWithTheLongestNames) {
  // Record names of 20 characters and a student name of 25 make the questions as long as they get.
  // The rename line alone needs 20 + 28 + 20 = 68 columns for the part checked here.
  const std::string record(20, 'r');
  WriteRecord("records/", record, Graded(std::string(25, 'N'), "85"));
  const std::string typed(20, 't');
  struct Case {
    const char* what;
    std::vector<KeyString> keys;
    std::string shown;  // must be on the status line whole
  };
  // Each expected text runs to the end of its question, since a line that is too long would lose
  // its end first, and with it the keys that may be pressed.
  const Case cases[] = {
      {"rename, with the new name typed", Join({{CharKey('r')}, Typed(typed)}),
       record + " to (letters, digits, - _): " + typed},
      {"remove", {CharKey('x')}, "? U can recover it. (y/n)"},
      {"defaults", {CharKey('d')}, record + ", no scores? y/n (n: usual cut-offs)"},
      {"the offer of defaults at the first student",
       {CharKey('n')},
       "No class defaults yet: set weights and cut-offs first? y/n (n: add without)"},
  };
  for (const Case& c : cases) {
    Run(c.keys);  // the keys run out with the question on screen
    EXPECT_NE(Status().find(c.shown), std::string::npos) << c.what << ": " << Status();
  }
}

TEST_F(HistoryKeysTest, VersionsAreListedNewestFirstAndOneIsRestored) {
  WriteRecord("records/", "ann", Graded("Lee, Ann", "60"));
  // Copies the record as it stands into the history, so it has to come before the next WriteRecord
  // replaces the file. The steps here leave versions 60 and 75, with 95 current.
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteRecord("records/", "ann", Graded("Lee, Ann", "75"));
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteRecord("records/", "ann", Graded("Lee, Ann", "95"));

  // Esc leaves the list; the second line is the older version, with its own average.
  Run({CharKey('v'), kDown, kEsc, kQuit});
  EXPECT_EQ(ScreenText(kListTopRow, 3, 3), "ann");

  Run({CharKey('v'), kDown});  // the keys run out with the list on screen
  EXPECT_NE(RowText(1).find("Earlier versions of ann (Lee, Ann)"), std::string::npos) << RowText(1);
  // The averages include the adjustment of 2: the newer version shows 75 + 2 = 77, a B+, and the
  // older one 60 + 2 = 62, which reaches the cut-off of 60 for a B.
  EXPECT_NE(RowText(kListTopRow).find("     77  B+"), std::string::npos) << RowText(kListTopRow);
  EXPECT_NE(RowText(kListTopRow + 1).find("     62  B "), std::string::npos)
      << RowText(kListTopRow + 1);

  // The first Enter opens the comparison, the second asks whether to restore. Answering n must
  // leave the current 95 in place.
  Run({CharKey('v'), kDown, kEnter, kEnter, kNo, kEsc, kQuit});
  GradeRecord ann;
  ASSERT_TRUE(LoadRecord("records/", "ann", ann).ok);
  EXPECT_EQ(ann.value[6], "95");

  Run({CharKey('v'), kDown, kEnter, kEnter, kYes, kQuit});
  ASSERT_TRUE(LoadRecord("records/", "ann", ann).ok);
  EXPECT_EQ(ann.value[6], "60");
  EXPECT_NE(Status().find("Restored ann"), std::string::npos) << Status();
  std::vector<RecordVersion> versions;
  ASSERT_TRUE(ListRecordVersions("records/", "ann", versions).ok);
  // Versions 60 and 75 are still there, so restoring uses up neither.
  EXPECT_EQ(versions.size(), 3u);  // the 95 became history in turn
}

TEST_F(HistoryKeysTest, VersionsShowWhatDiffersAndTheirValuesBesideTheCurrentOnes) {
  // Two versions kept in one second, then a planted name whose year no time value holds.
  const test::ScopedFixedClock clock(1'798'072'110'000'000'000);  // 2026-12-24 00:28:30 UTC
  GradeRecord older = Graded("Lee, Ann", "60");
  // Field 3 is shown as Weight 2. It is "0" here and empty in the current record, so that a zero
  // and an empty field are seen to count as different.
  older.value[3] = "0";
  WriteRecord("records/", "ann", older);
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteRecord("records/", "ann", Graded("Lee, Ann", "75"));
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteFile("records/history/ann.30000101T000000.000000000Z.scr",
            FormatRecordFile(Graded("Lee, Ann", "10")));
  WriteRecord("records/", "ann", Graded("Lee, Ann", "95"));

  Run({CharKey('v')});
  EXPECT_NE(RowText(2).find("Changed since"), std::string::npos) << RowText(2);
  const std::string newest = RowText(kListTopRow);
  const std::string older_row = RowText(kListTopRow + 1);
  // The clock stands still, so both versions carry the same time and only their numbers tell them
  // apart: #2 was kept later and is listed first.
  EXPECT_NE(newest.find(" #2 "), std::string::npos) << newest;
  EXPECT_NE(older_row.find(" #1 "), std::string::npos) << older_row;
  // The last column compares each version with the current record. The newer one differs in one
  // score, 75 against 95; the older one also differs in its weights.
  EXPECT_NE(newest.find("  P1: 1 score "), std::string::npos) << newest;
  EXPECT_NE(older_row.find("  weights, P1: 1 score "), std::string::npos) << older_row;
  // By its date this version would be the newest, yet it is listed last and marked with "?". The
  // date is shown as the file name gives it, and the status line says it is out of range.
  EXPECT_NE(RowText(kListTopRow + 2).find("3000-01-01 00:00:00 ?"), std::string::npos)
      << RowText(kListTopRow + 2);
  EXPECT_NE(RowText(StatusRow()).find("out of range"), std::string::npos) << RowText(StatusRow());

  // Enter compares: the differing values are starred, beside the current ones.
  Run({CharKey('v'), kDown, kEnter});
  EXPECT_NE(RowText(1).find("beside the current ann"), std::string::npos) << RowText(1);
  // The flags gather over the rows, so the test doesn't depend on which line a value stands on.
  // The name is the same in both records, so a star beside it would be wrong in any row.
  bool weight_shown = false;
  bool score_shown = false;
  for (int row = kListTopRow; row < kListTopRow + 19; ++row) {
    const std::string text = ScreenText(row, 3, 76);
    weight_shown |= text.starts_with("* Weight 2") && text.find(" 0 ") != std::string::npos;
    score_shown |= text.starts_with("* P1 score 1  60") && text.find(" 95") != std::string::npos;
    EXPECT_FALSE(text.starts_with("* Name")) << text;
  }
  EXPECT_TRUE(weight_shown);
  EXPECT_TRUE(score_shown);

  // Esc goes back to the versions; Enter there and on the comparison, then y, restore it.
  Run({CharKey('v'), kDown, kEnter, kEsc, kEnter, kEnter, kYes, kQuit});
  GradeRecord ann;
  ASSERT_TRUE(LoadRecord("records/", "ann", ann).ok);
  // The 60 also shows that Esc came back to the version chosen before: had the selection jumped to
  // the top, the restore would have brought 75.
  EXPECT_EQ(ann.value[6], "60") << RowText(StatusRow());
}

// A student another run is editing is refused at once, in the words of the in-use line, before
// any question: the keys after Del, r and the restore's Enter find no question to answer.
TEST_F(HistoryKeysTest, RemoveRenameAndRestoreOfAStudentInUseAreRefusedBeforeAsking) {
  WriteRecord("records/", "ann", Graded("Lee, Ann", "60"));
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteRecord("records/", "ann", Graded("Lee, Ann", "95"));
  const std::string before = ReadFile("records/ann.scr");
  RecordLock lock;
  // Claimed only after the record and its history are written, and held through all the cases, so
  // each run meets the same holder.
  ASSERT_TRUE(ClaimRecord("records/", "ann", "markbook", lock).ok);
  struct Case {
    const char* what;
    std::vector<KeyString> keys;
  };
  // A student in use can still be looked at: "v" and the first Enter show the versions and the
  // comparison. Only the second Enter, which would ask about restoring, is refused.
  const Case cases[] = {
      {"Del", {kDel}},
      {"x", {CharKey('x')}},
      {"r", {CharKey('r')}},
      {"restore", {CharKey('v'), kEnter, kEnter}},
  };
  for (const Case& c : cases) {
    Run(c.keys);  // the keys run out where a question would be
    // Found at position 0, so the line starts with these words and no question stands before them.
    EXPECT_EQ(Status().rfind("In use by markbook of ", 0), 0u) << c.what << ": " << Status();
    EXPECT_NE(Status().find(" (process "), std::string::npos) << c.what;
    EXPECT_EQ(ReadFile("records/ann.scr"), before) << c.what;
  }
  ReleaseRecordLock(lock);
}

}  // namespace
}  // namespace mb
