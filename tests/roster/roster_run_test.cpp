#include "roster/roster_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "class/class_defaults.h"
#include "class/new_student.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "platform/pc/key_string.h"
#include "records/record_file.h"
#include "roster/list_geometry.h"
#include "roster/list_view.h"
#include "support/key_script.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using namespace test::keys;

// The first screen row showing `text`, or 0.
int RowOf(std::string_view text) {
  for (int row = 1; row <= ConsoleRows(); ++row) {
    if (RowText(row).find(text) != std::string::npos) {
      return row;
    }
  }
  return 0;
}

TEST(MoveSelectionTest, MovesAndScrollsWithinTheList) {
  // Selection and top only: a table of whole ListViews, each with its set of marks, makes GCC 12
  // at -O2 warn of an uninitialised set.
  struct Spot {
    int selected;
    int top;
  };
  struct Case {
    const char* what;
    int count;
    Spot start;
    KeyString key;
    Spot want;
  };
  const Case cases[] = {
      {"down", 5, {0, 0}, kDown, {1, 0}},
      {"down at the end stays", 5, {4, 0}, kDown, {4, 0}},
      {"up at the top stays", 5, {0, 0}, kUp, {0, 0}},
      {"down off the screen scrolls one", 40, {18, 0}, kDown, {19, 1}},
      {"up above the screen scrolls one", 40, {5, 5}, kUp, {4, 4}},
      {"page down keeps the screen row", 40, {3, 0}, kPgDn, {22, 19}},
      {"page down near the end stops at the last page", 40, {30, 19}, kPgDn, {39, 21}},
      {"page up keeps the screen row", 40, {25, 19}, kPgUp, {6, 0}},
      {"page up in the first page goes to the top", 40, {10, 0}, kPgUp, {0, 0}},
      {"page down in a short list goes to the end", 5, {1, 0}, kPgDn, {4, 0}},
      {"home", 40, {30, 20}, kHome, {0, 0}},
      {"end", 40, {0, 0}, kEnd, {39, 21}},
      {"end of an empty list", 0, {0, 0}, kEnd, {0, 0}},
  };
  for (const Case& c : cases) {
    ListView view;
    view.selected = c.start.selected;
    view.top = c.start.top;
    EXPECT_TRUE(MoveSelection(c.key, c.count, view)) << c.what;
    EXPECT_EQ(view.selected, c.want.selected) << c.what;
    EXPECT_EQ(view.top, c.want.top) << c.what;
  }
  ListView view{2, 0};
  for (const KeyString& other : {CharKey('j'), kEnter, ExtendedKey(scan::kLeft), KeyString()}) {
    EXPECT_FALSE(MoveSelection(other, 5, view));
    EXPECT_EQ(view.selected, 2);
  }
}

// A class folder with students, run against the headless console.
class RosterRunTest : public test::InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    WriteFile("drive.bas", "\"records/\"\r\n");
    fs::create_directories("records");
  }

  RosterEnd Run(const std::vector<KeyString>& keys, std::string select = {}) {
    InstallHeadless(keys);
    RosterOptions options;
    options.select = std::move(select);
    options.library.datadir_override = "share";
    return RunRoster(options);
  }
};

TEST_F(RosterRunTest, ShowsTheClassAndStartsMarkbookOnTheChosenStudent) {
  // Weights 30, 35, 35, 0 with marks in periods 1 and 2: the final counts period 3 as 0.
  GradeRecord graded = Named("Lee, Ann");
  graded.value[2] = "30";
  graded.value[3] = "35";
  graded.value[4] = "35";
  graded.value[6] = "90";
  graded.value[26] = "90";
  WriteRecord("records/", "ann", graded);
  WriteRecord("records/", "bob", Named("Bell, Bob"));

  const RosterEnd end = Run({kDown, kEnter});
  EXPECT_EQ(end.kind, RosterEndKind::kEdit);
  EXPECT_EQ(end.record_name, "ann");

  EXPECT_EQ(ScreenText(kListTopRow, 3, 3), "bob");
  EXPECT_EQ(ScreenText(kListTopRow, 20, 9), "Bell, Bob");
  EXPECT_EQ(ScreenText(kListTopRow, 54, 7), "       ");
  EXPECT_EQ(ScreenText(kListTopRow, 62, 9), "no scores");
  EXPECT_EQ(ScreenText(kListTopRow + 1, 20, 8), "Lee, Ann");
  EXPECT_EQ(ScreenText(2, 46, 15), "Average To date");
  EXPECT_EQ(ScreenText(kListTopRow + 1, 46, 15), "     58      90");
  // Without cut-offs any average would read "A": the list says why there is no letter.
  EXPECT_EQ(ScreenText(kListTopRow + 1, 62, 11), "no cut-offs");
  EXPECT_NE(RowText(1).find("2 students"), std::string::npos) << RowText(1);
  // The selection bar sits on the second line, where Down put it.
  EXPECT_NE(CellAttribute(kListTopRow + 1, 30), CellAttribute(kListTopRow, 30));
  EXPECT_EQ(CellAttribute(kListTopRow, 30), CellAttribute(kListTopRow + 2, 30));
}

TEST_F(RosterRunTest, QuitsOnQAndUnwindsOnAStop) {
  WriteRecord("records/", "ann", Named("Ann"));
  EXPECT_EQ(Run({CharKey('Q')}).kind, RosterEndKind::kQuit);
  EXPECT_EQ(Run({kDown}).kind, RosterEndKind::kStopped);
  EXPECT_EQ(Run(Typed("nab")).kind, RosterEndKind::kStopped);  // stopped inside the prompt
  EXPECT_FALSE(RecordFileExists("records/", "ab"));
}

TEST_F(RosterRunTest, StartsOnTheStudentItWasGivenAndScrolls) {
  for (int i = 0; i < 30; ++i) {
    const std::string name = "s" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    WriteRecord("records/", name, Named("Student " + name));
  }
  Run({}, "s25");
  EXPECT_EQ(ScreenText(kListTopRow + ListGeometryFor(kScreenRows, kScreenCols).list_rows - 1, 3, 3),
            "s25");
  EXPECT_NE(RowText(23).find("8-26 of 30"), std::string::npos) << RowText(23);

  const RosterEnd end = Run({kEnd, kEnter});
  EXPECT_EQ(end.record_name, "s29");
  EXPECT_NE(RowText(23).find("12-30 of 30"), std::string::npos) << RowText(23);
}

TEST_F(RosterRunTest, AddsAStudentAndSelectsIt) {
  WriteRecord("records/", "ann", Named("Lee, Ann"));
  ASSERT_TRUE(CreateClassDefaults("records/", UsualClassDefaults()).ok);
  const RosterEnd end =
      Run(Join({{CharKey('n')}, Typed("cy-1"), {kEnter}, Typed("Abel, Cy"), {kEnter, kEnter}}));
  EXPECT_EQ(end.kind, RosterEndKind::kEdit);
  EXPECT_EQ(end.record_name, "cy-1");
  GradeRecord loaded;
  ASSERT_TRUE(LoadRecord("records/", "cy-1", loaded).ok);
  EXPECT_EQ(loaded.value[1], "Abel, Cy");
}

// The class folder remounted under the run (a share that came back): roster's old folder is
// dead, and the next action works in the folder at the same path.
TEST_F(RosterRunTest, AnActionAfterARemountWorksInTheFolderAtThePath) {
  const fs::path class_folder = fs::canonical(folder_.path) / "class";
  fs::create_directories(class_folder / "records");
  fs::copy_file("drive.bas", class_folder / "drive.bas");
  fs::current_path(class_folder);
  WriteRecord("records/", "ann", Named("Lee, Ann"));
  ASSERT_TRUE(CreateClassDefaults("records/", UsualClassDefaults()).ok);
  std::optional<RosterEnd> end;
  {
    HeadlessRun run([&end] {
      RosterOptions options;
      options.library.datadir_override = "share";
      end = RunRoster(options);
      return 0;
    });
    ASSERT_TRUE(run.WaitUntilIdle());
    const fs::path old = class_folder.string() + ".old";
    fs::rename(class_folder, old);
    fs::copy(old, class_folder, fs::copy_options::recursive);
    fs::remove_all(old);
    run.Feed({CharKey('n')});
    for (const KeyString& key : Join({Typed("cy-1"), {kEnter}, Typed("Abel, Cy"), {kEnter}})) {
      run.Feed({key});
    }
    run.Feed({kEnter});
    EXPECT_FALSE(run.WaitUntilIdle());
  }
  fs::current_path(folder_.path);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RosterEndKind::kEdit);
  EXPECT_EQ(end->record_name, "cy-1");
  GradeRecord loaded;
  ASSERT_TRUE(LoadRecord((class_folder / "records/").string(), "cy-1", loaded).ok);
  EXPECT_EQ(loaded.value[1], "Abel, Cy");
}

TEST_F(RosterRunTest, NewStudentPromptRefusesWhatItMust) {
  const std::string marks = FormatRecordFile(Named("Lee, Ann"));
  WriteFile("records/ann.scr", marks);
  ASSERT_TRUE(CreateClassDefaults("records/", UsualClassDefaults()).ok);
  struct Case {
    const char* what;
    std::vector<KeyString> keys;
    const char* message;
  };
  const Case cases[] = {
      {"an existing record", Join({{CharKey('n')}, Typed("ann"), {kEnter}}), "already exists"},
      {"a leading minus", Join({{CharKey('n')}, Typed("-x"), {kEnter}}), "cannot begin"},
      {"Esc at the record name", Join({{CharKey('n')}, Typed("zed"), {kEsc}}), "No student"},
      {"Esc at the student name",
       Join({{CharKey('n')}, Typed("zed"), {kEnter}, Typed("Zed"), {kEsc}}), "No student"},
      {"an empty name", {CharKey('n'), kEnter}, "No student"},
  };
  for (const Case& c : cases) {
    Run(c.keys);
    EXPECT_NE(RowText(StatusRow()).find(c.message), std::string::npos)
        << c.what << ": " << RowText(StatusRow());
    EXPECT_EQ(ReadFile("records/ann.scr"), marks) << c.what;
    EXPECT_FALSE(RecordFileExists("records/", "zed")) << c.what;
    EXPECT_FALSE(RecordFileExists("records/", "-x")) << c.what;
  }
  // Characters a record name cannot hold are not taken at all.
  Run(Join({{CharKey('n')}, Typed("a b/c.d"), {kEnter, kEnter, CharKey('q')}}));
  EXPECT_TRUE(RecordFileExists("records/", "abcd"));
}

// Names typed with letters CP437 lacks: the nearest letters go in, and the message names the
// student and the change; a letter with nothing near buzzes and is named, and the name typed so
// far stays.
TEST_F(RosterRunTest, NamePromptTakesTheNearestLettersOrRefusesWithTheLettersName) {
  ASSERT_TRUE(CreateClassDefaults("records/", UsualClassDefaults()).ok);
  const KeyString l_stroke = ForeignCharacterKey("\xC5\x81");
  Run(Join({{CharKey('n')},
            Typed("kl"),
            {kEnter},
            Typed("Kowalski, "),
            {l_stroke},
            Typed("ukasz"),
            {kEnter}}));
  GradeRecord loaded;
  ASSERT_TRUE(LoadRecord("records/", "kl", loaded).ok);
  EXPECT_EQ(loaded.value[1], "Kowalski, Lukasz");
  EXPECT_EQ(RowText(StatusRow())
                .rfind("Added Kowalski, Lukasz (Latin capital letter L with stroke as L).", 0),
            0u)
      << RowText(StatusRow());

  // Backspace over the changed letter takes its note away too.
  Run(Join({{CharKey('n')}, Typed("b"), {kEnter, l_stroke, kBackspace}, Typed("Bo"), {kEnter}}));
  EXPECT_EQ(RowText(StatusRow()).rfind("Added records/b.scr.", 0), 0u) << RowText(StatusRow());

  Run(Join(
      {{CharKey('n')}, Typed("zh"), {kEnter}, Typed("Ann "), {ForeignCharacterKey("\xD0\x96")}}));
  EXPECT_EQ(RowText(StatusRow())
                .rfind("Not taken, no near letter in a record: Cyrillic capital letter zhe", 0),
            0u)
      << RowText(StatusRow());
  EXPECT_EQ(Headless().buzz_count, 1);
  Run(Join({{CharKey('n')},
            Typed("zh"),
            {kEnter},
            Typed("Ann "),
            {ForeignCharacterKey("\xD0\x96")},
            Typed("Z"),
            {kEnter}}));
  ASSERT_TRUE(LoadRecord("records/", "zh", loaded).ok);
  EXPECT_EQ(loaded.value[1], "Ann Z");
}

// Capitals CP437 lacks fold in the find as their small letters do.
TEST_F(RosterRunTest, FindFoldsCapitalsThatCP437Lacks) {
  WriteRecord("records/", "ann", Named("Lee, Ann"));
  WriteRecord("records/", "maria",
              Named("Garc\xA1"
                    "a, Mar\xA1"
                    "a"));
  WriteRecord("records/", "siobhan", Named("Walsh, Siobh\xA0n"));
  const RosterEnd garcia = Run(Join({{CharKey('/')},
                                     Typed("GARC"),
                                     {ForeignCharacterKey("\xC3\x8D")},
                                     Typed("A"),
                                     {kEnter, kEnter}}));
  EXPECT_EQ(garcia.record_name, "maria");
  const RosterEnd siobhan =
      Run(Join({{CharKey('/')}, Typed("SIOBH"), {ForeignCharacterKey("\xC3\x81")}, Typed("N")}));
  EXPECT_NE(RowText(StatusRow()).find("Find: SIOBH\xA0N   (Down/Up"), std::string::npos)
      << RowText(StatusRow());
  EXPECT_EQ(siobhan.kind, RosterEndKind::kStopped);
}

// Ctrl-C quits as q does, from the list, the statistics, the help, a find or a question; in a
// prompt with something typed it asks first, and "n" goes on typing.
TEST_F(RosterRunTest, CtrlCQuitsAndAsksWhereTypedWorkWouldBeLost) {
  WriteRecord("records/", "ann", Named("Lee, Ann"));
  ASSERT_TRUE(CreateClassDefaults("records/", UsualClassDefaults()).ok);
  const KeyString ctrl_c = CharKey(3);
  const KeyString after = CharKey('x');  // left unread when the run ends at once
  for (const std::vector<KeyString>& keys :
       {std::vector<KeyString>{ctrl_c, after}, std::vector<KeyString>{CharKey('s'), ctrl_c, after},
        std::vector<KeyString>{kF1, ctrl_c, after}}) {
    EXPECT_EQ(Run(keys).kind, RosterEndKind::kQuit);
    EXPECT_EQ(PendingKeys(), 1u) << "the run ended on Ctrl-C";
  }
  for (const std::vector<KeyString>& keys :
       {std::vector<KeyString>{CharKey('/'), CharKey('l'), ctrl_c, after},
        std::vector<KeyString>{CharKey('n'), ctrl_c, after},
        std::vector<KeyString>{kDel, ctrl_c, after},
        Join({{CharKey('n')}, Typed("zed"), {ctrl_c, CharKey('y'), after}})}) {
    EXPECT_EQ(Run(keys).kind, RosterEndKind::kStopped);
    EXPECT_EQ(StopExitStatus(), 0);
    EXPECT_EQ(PendingKeys(), 1u) << "the run ended on Ctrl-C";
    EXPECT_TRUE(RecordFileExists("records/", "ann"));
    EXPECT_FALSE(RecordFileExists("records/", "zed"));
  }
  Run(Join({{CharKey('n')}, Typed("zed"), {ctrl_c}}));
  EXPECT_EQ(RowText(StatusRow()).rfind("Quit roster? What is typed here is not kept (y/n)", 0), 0u)
      << RowText(StatusRow());
  Run(Join({{CharKey('n')},
            Typed("zed"),
            {ctrl_c, CharKey('n')},
            Typed("1"),
            {kEnter},
            Typed("Zed"),
            {kEnter}}));
  EXPECT_TRUE(RecordFileExists("records/", "zed1"));
}

// A class without defaults: the first N offers to set them, once a run, and the teacher may go on.
TEST_F(RosterRunTest, TheFirstNewStudentOffersTheClassDefaultsFirst) {
  const std::string offer = "No class defaults yet: set weights and cut-offs first?";
  Run({CharKey('n')});  // the keys run out with the question on screen
  EXPECT_NE(RowText(StatusRow()).find(offer), std::string::npos) << RowText(StatusRow());

  // y: the defaults start from the usual cut-offs and open in markbook, the list's view kept.
  const RosterEnd edit = Run({CharKey('O'), CharKey('n'), CharKey('y')});
  EXPECT_EQ(edit.kind, RosterEndKind::kEdit);
  EXPECT_EQ(edit.record_name, "class.defaults");
  EXPECT_FALSE(edit.view_state.empty()) << "the order turned around comes back";
  GradeRecord defaults;
  ASSERT_TRUE(LoadClassDefaults("records/", defaults).ok);
  EXPECT_EQ(FormatRecordFile(defaults),
            FormatRecordFile(WithoutScores(UsualClassDefaults(), kClassDefaultsTitle)));

  // Back from markbook, the status line says what the defaults are for; no offer now.
  Run(Join({{CharKey('n')}}), "class.defaults");
  EXPECT_NE(RowText(StatusRow()).find("New student's record name"), std::string::npos)
      << RowText(StatusRow());
  Run({}, "class.defaults");
  EXPECT_NE(RowText(StatusRow()).find("N gives them to new students, A to those already listed"),
            std::string::npos)
      << RowText(StatusRow());
  fs::remove("records/class.defaults.scr");

  // n: the student is added without, and the offer is not made again in the run.
  const RosterEnd added =
      Run(Join({{CharKey('n'), CharKey('n')}, Typed("cy"), {kEnter, kEnter}, {CharKey('n')}}));
  EXPECT_EQ(added.kind, RosterEndKind::kStopped);
  EXPECT_TRUE(RecordFileExists("records/", "cy"));
  EXPECT_FALSE(ClassDefaultsExist("records/"));
  EXPECT_NE(RowText(StatusRow()).find("New student's record name"), std::string::npos)
      << RowText(StatusRow());

  // Esc at the offer adds nothing and makes nothing.
  Run({CharKey('n'), kEsc});
  EXPECT_NE(RowText(StatusRow()).find("No student added."), std::string::npos)
      << RowText(StatusRow());
  EXPECT_FALSE(ClassDefaultsExist("records/"));
}

TEST_F(RosterRunTest, AnUnreadableRecordIsShownAndNotEdited) {
  WriteFile("records/bad.scr", "\"only\",\"two\"");
  const RosterEnd end = Run({kEnter, CharKey('q')});
  EXPECT_EQ(end.kind, RosterEndKind::kQuit);
  EXPECT_EQ(ScreenText(kListTopRow, 62, 10), "unreadable");
  EXPECT_NE(RowText(StatusRow()).find("Cannot edit"), std::string::npos) << RowText(StatusRow());
}

TEST_F(RosterRunTest, ShowsWhyTheFolderHasNoStudents) {
  Run({});
  EXPECT_GT(RowOf("No students yet"), 0);
  fs::remove("records");
  Run({});
  EXPECT_GT(RowOf("\"records/\""), 0) << "the missing folder is named";
}

class RosterSetupTest : public test::InClassFolder {};

TEST_F(RosterSetupTest, OffersToMakeTheFolderAClassFolder) {
  WriteFile("share/markbook.slb", "LIBRARY");
  RosterOptions options;
  options.library.datadir_override = "share";

  InstallHeadless({CharKey('q')});
  EXPECT_EQ(RunRoster(options).kind, RosterEndKind::kQuit);
  EXPECT_GT(RowOf("not a class folder"), 0);
  EXPECT_FALSE(fs::exists("drive.bas"));
  EXPECT_FALSE(fs::exists("records"));

  InstallHeadless({CharKey('y'), CharKey('q')});
  EXPECT_EQ(RunRoster(options).kind, RosterEndKind::kQuit);
  EXPECT_EQ(ReadFile("drive.bas"), "\"records/\"\r\n");
  EXPECT_TRUE(fs::is_directory("records"));
  EXPECT_EQ(ReadFile("markbook.slb"), "LIBRARY");
}

TEST_F(RosterSetupTest, AMissingLibraryIsFatalAndChangesNothing) {
  RosterOptions options;
  options.library.datadir_override = "nowhere";
  InstallHeadless({CharKey('y')});
  const RosterEnd end = RunRoster(options);
  EXPECT_EQ(end.kind, RosterEndKind::kFatal);
  EXPECT_NE(end.message.find("nowhere/markbook.slb"), std::string::npos) << end.message;
  EXPECT_FALSE(fs::exists("drive.bas"));
}

}  // namespace
}  // namespace mb

namespace mb {
namespace {

// Thirty students, more than 80 x 25 shows.
class RosterWindowTest : public test::InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    WriteFile("drive.bas", "\"records/\"\r\n");
    for (int i = 0; i < 30; ++i) {
      const std::string name = "s" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      WriteRecord("records/", name, Named("Student " + name));
    }
  }
};

TEST_F(RosterWindowTest, FillsALargerWindowAndFollowsItsResize) {
  SetHeadlessWindowSize(50, 100);
  HeadlessRun run([] { return static_cast<int>(RunRoster({}).kind); });
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ConsoleRows(), 50);
  EXPECT_EQ(ConsoleCols(), 100);
  // All thirty fit: no range in the bottom frame, the frame at the window's edges.
  EXPECT_EQ(ScreenText(kListTopRow + 29, 3, 3), "s29");
  EXPECT_EQ(RowText(48).find(" of 30"), std::string::npos) << RowText(48);
  EXPECT_EQ(ScreenText(1, 100, 1), "\xBB");
  EXPECT_EQ(ScreenText(48, 1, 1), "\xC8");
  EXPECT_NE(RowText(49).find("help"), std::string::npos) << RowText(49);

  // Back to 80 x 25: the list pages again and keeps the selection in sight.
  run.Feed({kEnd});
  ASSERT_TRUE(run.WaitUntilIdle());
  SetHeadlessWindowSize(25, 80);
  run.Feed({kResizeKey});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ConsoleRows(), 25);
  EXPECT_EQ(ScreenText(kListTopRow + 18, 3, 3), "s29");
  EXPECT_NE(RowText(23).find("12-30 of 30"), std::string::npos) << RowText(23);
  run.Finish();
}

TEST_F(RosterWindowTest, HandsTheViewStateOnWithTheStudentItEdits) {
  InstallHeadless({kDown, kEnter});
  RosterOptions options;
  options.select = "s04";
  options.view_state = "order=name";
  const RosterEnd end = RunRoster(options);
  EXPECT_EQ(end.kind, RosterEndKind::kEdit);
  EXPECT_EQ(end.record_name, "s05");
  EXPECT_EQ(end.view_state, "order=name");
}

// The screens roster opens from the list take the whole window too, so none leaves the list
// showing around it.
TEST_F(RosterWindowTest, ScreensOpenedFromTheListCoverALargerWindow) {
  SetHeadlessWindowSize(30, 100);
  HeadlessRun run([] { return static_cast<int>(RunRoster({}).kind); });
  ASSERT_TRUE(run.WaitUntilIdle());
  for (const KeyString& key : {CharKey('s'), CharKey('?')}) {
    run.Feed({key});
    ASSERT_TRUE(run.WaitUntilIdle());
    EXPECT_EQ(ScreenText(1, 100, 1), "\xBB") << "top right corner after " << key;
    EXPECT_EQ(ScreenText(23, 1, 1), "\xBA") << "no frame ends at row 23 after " << key;
    EXPECT_EQ(ScreenText(28, 1, 1), "\xC8") << "the frame ends above the foot after " << key;
    EXPECT_EQ(RowText(10).find("s06"), std::string::npos) << "no list rows show after " << key;
    run.Feed({kEsc});
    ASSERT_TRUE(run.WaitUntilIdle());
  }
  run.Finish();
}

}  // namespace
}  // namespace mb
