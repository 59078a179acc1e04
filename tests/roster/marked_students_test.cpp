/*
 * Drives the class list by keys and checks what happens to marked students: removing them,
 * applying the class defaults, writing report cards, and carrying the marks to markbook and back.
 * SetUp writes three students whose orders by name and by average differ. Each Run starts a fresh
 * roster with no marks, so a test marks its students again before each command. Results are read
 * from the screen left behind, mainly the status line, and from the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "class/class_defaults.h"
#include "grading/field_numbers.h"
#include "platform/pc/headless.h"
#include "platform/pc/key_string.h"
#include "platform/system/record_lock.h"
#include "records/record_claim.h"
#include "records/record_history.h"
#include "roster/list_view.h"
#include "roster/roster_keys_fixture.h"
#include "roster/student_words.h"
#include "support/fixed_clock.h"
#include "support/kept_versions.h"
#include "support/key_script.h"
#include "support/record_builder.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using namespace test::keys;

const KeyString kSpace = CharKey(' ');
const KeyString kYes = CharKey('y');
const KeyString kQuit = CharKey('q');
constexpr char kMark = '\xFE';

// All the weight is on the first period, which has one score, so that score alone decides the
// average. No cut-offs are set, so an empty first cut-off later means that the defaults did not
// reach the record.
GradeRecord Student(std::string_view name, std::string_view score) {
  GradeRecord record;
  record.value[field::kName] = std::string(name);
  test::SetWeights(record, {"100", "", "", ""});
  test::SetScore(record, 1, 1, std::string(score));
  return record;
}

// The cut-offs fall from 90 in steps of 5, so a student with 85 misses the first and reaches the
// second, which the list shows as A-.
GradeRecord ClassDefaults() {
  GradeRecord record;
  record.value[field::kName] = std::string(kClassDefaultsTitle);
  test::SetWeights(record, {"100", "", "", ""});
  test::SetCutoffs(record,
                   {"90", "85", "80", "75", "70", "65", "60", "55", "50", "45", "40", "35"});
  return record;
}

TEST(NamesWithinTest, NamesAsManyAsFitAndCountsTheRest) {
  const std::vector<std::string> names = {"ann", "bob", "cy", "dee-lee-long"};
  struct Case {
    size_t room;
    std::string want;
  };
  // The whole list is 26 characters long, so 26 holds it and 25 does not. With three names, "ann,
  // bob, cy and 1 more" takes 23, so at 22 another name goes. One name and the rest take 14, so at
  // 13 only the number is given.
  const Case cases[] = {
      {80, "ann, bob, cy, dee-lee-long"},
      {26, "ann, bob, cy, dee-lee-long"},
      {25, "ann, bob, cy and 1 more"},
      {22, "ann, bob and 2 more"},
      {18, "ann and 3 more"},
      {13, "4 students"},  // not even one name and the rest
  };
  for (const Case& c : cases) {
    const std::string got = NamesWithin(names, c.room);
    EXPECT_EQ(got, c.want) << c.room;
    // Below 14 the plain count is the last resort, and its length is not held to the room.
    if (c.room >= 14) {
      EXPECT_LE(got.size(), c.room) << c.room;
    }
  }
}

// Three students, listed by name as cy (Abel), bob (Bell), ann (Lee); by average as cy, ann, bob.
class MarkedStudentsTest : public test::RosterKeysTest {
 protected:
  void SetUp() override {
    RosterKeysTest::SetUp();
    WriteRecord("records/", "ann", Student("Lee, Ann", "85"));
    WriteRecord("records/", "bob", Student("Bell, Bob", "70"));
    WriteRecord("records/", "cy", Student("Abel, Cy", "95"));
  }

  static std::string Status() { return RowText(StatusRow()); }

  // The record names whose list rows carry the mark, top to bottom.
  static std::vector<std::string> MarkedRows() {
    std::vector<std::string> names;
    for (int row = kListTopRow; row < kListTopRow + 3; ++row) {
      // The mark is in column 2 and the record name starts in column 3, cut at the first blank of
      // its padding. The three rows looked at are all the students SetUp wrote.
      if (ScreenText(row, 2, 1)[0] == kMark) {
        std::string name = ScreenText(row, 3, 20);
        names.push_back(name.substr(0, name.find(' ')));
      }
    }
    return names;
  }

  static bool StatusHas(const std::string& text) {
    return Status().find(text) != std::string::npos;
  }
};

TEST_F(MarkedStudentsTest, SpaceMarksAndMovesOnAndTheMarksStayThroughSortAndFind) {
  // Space marks the student and moves down one, so Down then skips bob and the second Space falls
  // on ann.
  Run({kSpace, kDown, kSpace});  // cy marked, bob passed, ann marked
  EXPECT_EQ(MarkedRows(), (std::vector<std::string>{"cy", "ann"}));
  EXPECT_TRUE(Status().ends_with("   2 marked")) << Status();
  EXPECT_EQ(ScreenText(kListTopRow + 2, 3, 3), "ann");

  Run({kSpace, kDown, kSpace, CharKey('o')});  // sorted by average: cy, ann, bob
  EXPECT_EQ(MarkedRows(), (std::vector<std::string>{"cy", "ann"}));

  // The find moves from the marks already made to bob, and the Space after it adds him without
  // losing the other two.
  Run(Join({{kSpace, kDown, kSpace, CharKey('/')}, Typed("Bell"), {kEnter, kSpace}}));
  EXPECT_EQ(MarkedRows(), (std::vector<std::string>{"cy", "bob", "ann"}));

  // The first Space moves on to bob, so Up is needed to come back to cy before Space can unmark
  // it.
  Run({kSpace, kUp, kSpace});  // Space again unmarks
  EXPECT_TRUE(MarkedRows().empty());
  EXPECT_EQ(Status().find("marked"), std::string::npos) << Status();
}

TEST_F(MarkedStudentsTest, TheMarksComeBackFromARunOfMarkbook) {
  // After ann, the last row, Space has nowhere further to go, so Up leads to bob. Enter then edits
  // bob, who is not marked, and the marks of the other two must leave with him.
  const RosterEnd end = Run({kSpace, kDown, kSpace, kUp, kEnter});  // cy and ann, then edit bob
  ASSERT_EQ(end.kind, RosterEndKind::kEdit);
  EXPECT_EQ(end.record_name, "bob");
  EXPECT_EQ(end.marked, (std::set<std::string>{"ann", "cy"}));

  // No keys are given, so the roster just draws the list with the options and ends. The name
  // without a record must drop out of the count as well as the rows.
  InstallHeadless({});
  RosterOptions again;
  again.select = "bob";
  again.marked = {"ann", "cy", "gone"};  // gone was removed meanwhile
  RunRoster(again);
  EXPECT_EQ(MarkedRows(), (std::vector<std::string>{"cy", "ann"}));
  EXPECT_TRUE(Status().ends_with(" 2 marked")) << Status();
}

TEST_F(MarkedStudentsTest, DelRemovesTheMarkedAfterOneQuestionAndSkipsOneInUse) {
  Run({kSpace, kSpace, CharKey('x'), CharKey('n')});
  EXPECT_TRUE(StatusHas("Nothing removed.")) << Status();
  EXPECT_TRUE(fs::exists("records/cy.scr"));

  RecordLock held;  // bob open in a markbook
  ASSERT_TRUE(ClaimRecord("records/", "bob", "markbook", held).ok);
  // The keys end at the question, so nothing is removed here and the next Run can mark the same
  // three again.
  Run({kSpace, kSpace, kSpace, CharKey('x')});
  EXPECT_TRUE(StatusHas("Remove the 3 marked students? U can recover them. (y/n)")) << Status();
  // Del does what x does. Bob is still claimed, so he is passed over while the two others go.
  Run({kSpace, kSpace, kSpace, ExtendedKey(scan::kDel), kYes});
  ReleaseRecordLock(held);

  EXPECT_TRUE(StatusHas("Removed 2 students (U recovers). In use, kept: bob.")) << Status();
  EXPECT_FALSE(fs::exists("records/cy.scr"));
  EXPECT_FALSE(fs::exists("records/ann.scr"));
  EXPECT_TRUE(fs::exists("records/bob.scr"));
  // The removed record is kept as one version in the history, which is what recovering it needs.
  EXPECT_EQ(test::KeptVersionBytes("records/", "cy").size(), 1u);
  EXPECT_EQ(MarkedRows(), (std::vector<std::string>{"bob"}));  // left marked, for another try
}

TEST_F(MarkedStudentsTest, ApplyingTheDefaultsReachesEveryStudentButOneInUse) {
  // Must come before the defaults are written, since it checks the answer given without them.
  Run({CharKey('a')});
  EXPECT_TRUE(StatusHas("The class has no defaults yet: D makes them.")) << Status();

  WriteRecord("records/", kClassDefaultsName, ClassDefaults());
  Run({CharKey('a'), CharKey('c'), CharKey('n')});
  EXPECT_TRUE(StatusHas("not applied")) << Status();
  // An applied default keeps the old record as a version, so an empty history shows that answering
  // n wrote nothing.
  EXPECT_TRUE(test::KeptVersionBytes("records/", "ann").empty());

  RecordLock held;
  ASSERT_TRUE(ClaimRecord("records/", "bob", "markbook", held).ok);
  // The capital letter works like the small one. With nobody marked there is no question of which
  // students, only the y/n for all.
  Run({CharKey('A'), CharKey('c'), kYes});
  ReleaseRecordLock(held);
  EXPECT_TRUE(StatusHas("Cut-offs applied: 2 students changed. In use, skipped: bob.")) << Status();
  for (const char* name : {"ann", "cy"}) {
    GradeRecord record;
    ASSERT_TRUE(LoadRecord("records/", name, record).ok);
    EXPECT_EQ(record.value[field::kFirstCutoff], "90") << name;
    EXPECT_EQ(test::KeptVersionBytes("records/", name).size(), 1u) << name;
  }
  GradeRecord bob;
  ASSERT_TRUE(LoadRecord("records/", "bob", bob).ok);
  EXPECT_EQ(bob.value[field::kFirstCutoff], "");
  // The list grades them again: ann's 85 is now a letter.
  EXPECT_EQ(ScreenText(kListTopRow + 2, 62, 2), "A-");
}

TEST_F(MarkedStudentsTest, ApplyingTheDefaultsToTheMarkedLeavesTheOthers) {
  GradeRecord defaults = ClassDefaults();
  test::SetPeriodNote(defaults, 1, "Essays");
  WriteRecord("records/", kClassDefaultsName, defaults);
  // Down and Space mark bob alone; the keys then stop at the question, so that its text can be
  // read.
  Run({kDown, kSpace, CharKey('a'), CharKey('a')});
  EXPECT_TRUE(StatusHas("Apply them to: M the marked student, E all 3 students (Esc cancels)"))
      << Status();
  // Choosing M applies the notes at once, with no y/n after it. Only bob may get the text.
  Run({kDown, kSpace, CharKey('a'), CharKey('n'), CharKey('m')});
  EXPECT_TRUE(StatusHas("Notes applied: 1 student changed.")) << Status();
  for (const char* name : {"ann", "bob", "cy"}) {
    GradeRecord record;
    ASSERT_TRUE(LoadRecord("records/", name, record).ok);
    EXPECT_EQ(record.value[field::kFirstPeriodText], std::string(name) == "bob" ? "Essays" : "")
        << name;
    EXPECT_EQ(record.value[field::kFirstCutoff], "") << name;  // notes only
  }
  EXPECT_TRUE(MarkedRows().empty());  // done with
}

TEST_F(MarkedStudentsTest, ReportCardsFromTheListForAllOrTheMarked) {
  // With nobody marked the cards are written for the whole class without a question.
  Run({CharKey('c')});
  EXPECT_TRUE(StatusHas("3 report cards written to report-cards.html.")) << Status();
  std::string html = ReadFile("report-cards.html");
  for (const char* name : {"Lee, Ann", "Bell, Bob", "Abel, Cy"}) {
    EXPECT_NE(html.find(name), std::string::npos) << name;
  }
  // In the list's order: by name, Abel before Bell before Lee.
  EXPECT_LT(html.find("Abel, Cy"), html.find("Bell, Bob"));
  EXPECT_LT(html.find("Bell, Bob"), html.find("Lee, Ann"));

  Run({kDown, kSpace, CharKey('C'), CharKey('m')});
  EXPECT_TRUE(StatusHas("1 report card written to report-cards.html.")) << Status();
  html = ReadFile("report-cards.html");
  EXPECT_NE(html.find("Bell, Bob"), std::string::npos);
  // The second run replaces the file, so students from the first must no longer be in it.
  EXPECT_EQ(html.find("Lee, Ann"), std::string::npos);

  // Esc at the question has to end the command with its own message.
  Run({kSpace, CharKey('c'), kEsc});
  EXPECT_TRUE(StatusHas("No report cards written.")) << Status();
}

TEST_F(MarkedStudentsTest, ANewStudentCannotTakeARemovedStudentsName) {
  RecordVersion moved;
  // Takes ann.scr away but leaves her history, so the name is free in the folder and still not to
  // be given to someone new.
  ASSERT_TRUE(MoveRecordIntoHistory("records/", "ann", moved).ok);
  WriteRecord("records/", kClassDefaultsName, ClassDefaults());  // so N asks for no defaults
  Run(Join({{CharKey('n')}, Typed("ann"), {kEnter}}));
  EXPECT_TRUE(StatusHas("\"ann\" was removed: U recovers it; no student added.")) << Status();
  EXPECT_FALSE(fs::exists("records/ann.scr"));
}

TEST_F(MarkedStudentsTest, QuestionsAndSummariesFitTheStatusLine) {
  // Without defaults the a key would only say that there are none, and the questions would not
  // appear.
  WriteRecord("records/", kClassDefaultsName, ClassDefaults());
  struct Case {
    const char* what;
    std::vector<KeyString> keys;
    std::string shown;  // must be on the status line whole
  };
  // The first question is the tightest: it is 79 characters long, so a word more would not fit on
  // an 80-column screen.
  const Case cases[] = {
      {"apply: which parts",
       {CharKey('a')},
       "Apply which defaults? W weights, C cut-offs, N notes, A all three (Esc cancels)"},
      {"apply: every student",
       {CharKey('a'), CharKey('a')},
       "Apply the weights, cut-offs and notes to all 3 students? (y/n)"},
      {"apply: which students",
       {kSpace, kSpace, CharKey('a'), CharKey('w')},
       "Apply them to: M the 2 marked students, E all 3 students (Esc cancels)"},
      {"cards: which students",
       {kSpace, CharKey('c')},
       "Report cards for: M the marked student, E all 3 students (Esc cancels)"},
  };
  for (const Case& c : cases) {
    Run(c.keys);  // the keys run out with the question on screen
    EXPECT_NE(Status().find(c.shown), std::string::npos) << c.what << ": " << Status();
  }
}

}  // namespace
}  // namespace mb
