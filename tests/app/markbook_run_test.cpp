/*
 * Drives RunMarkbook from start-up to its end on a headless console, in a class folder holding a
 * marker library, "drive.bas" and one record. A test calls Start, feeds keys and waits until the
 * run waits for a key again, so its checks see a screen at rest; Finish then yields the way the
 * run ended. Between two waits a test may change or remove files, which shows when the program
 * reads them. The markers tell which screens were painted, and the letter f stands for the
 * backdrop.
 */
#include "app/markbook_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ctrl_c_refusal.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "records/record_file.h"
#include "screens/screen_library.h"
#include "support/class_folder_fixture.h"
#include "support/file_bytes.h"
#include "support/library_builder.h"
#include "support/marker_library.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::Marker;
using test::ReadBytes;
using test::WriteBytes;

// Screen 2 and the saving screen 6 put their markers on row 24 so they stay visible under later
// screens; every other marker is at row 1, column 1, so the last one painted shows there.
// `cover`, when given, fills the whole screen with '!' instead of showing its marker.
std::vector<uint8_t> MarkerLibrary(int cover = 0) {
  static constexpr test::MarkerPlace kLowMarkers[] = {{2, 24, 1}, {6, 24, 40}};
  return test::MarkerLibrary(kLowMarkers, cover);
}

// Ann: weights 40, 30, 20, 10; one score short in period 1 (field 6 is typed in the tests).
GradeRecord AnnRecord() {
  // The periods' scores begin at fields 6, 26, 46 and 66, and each period has one score here.
  // Field 90 is the adjustment added to the final average, fields 91 to 102 are the cut-offs from
  // A down to F. Field 86 is not "Custom", so the four-period scheme applies. Several tests depend
  // on these numbers: changing one changes their expected averages and letters.
  GradeRecord record;
  record.value[1] = "Ann Example";
  const std::array<const char*, 4> weights = {"40", "30", "20", "10"};
  for (int i = 0; i < 4; ++i) {
    record.value[2 + i] = weights[i];
  }
  record.value[7] = "75";
  record.value[26] = "70";
  record.value[46] = "90";
  record.value[66] = "60";
  record.value[86] = "Essays";
  record.value[90] = "3";
  const std::array<const char*, 12> cutoffs = {"90", "87", "83", "80", "77", "73",
                                               "70", "67", "63", "60", "57", "0"};
  for (int k = 0; k < 12; ++k) {
    record.value[91 + k] = cutoffs[k];
  }
  return record;
}

// A class folder with the marker library, "drive.bas" naming "records/" and Ann's record.
class MarkbookRun : public test::ClassFolderTest {
 protected:
  // The base set-up comes first, since the relative paths below must land in the class folder. The
  // data path in "drive.bas" needs its closing slash: the program puts the record name straight
  // after it. The bytes written for Ann are kept in ann_file_, to prove later that the file was
  // not changed.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClassFolderTest::SetUp());
    folder_.Write("markbook.slb", MarkerLibrary());
    fs::create_directory("records");
    WriteBytes("drive.bas", "\"records/\"\r\n");
    ann_file_ = FormatRecordFile(AnnRecord());
    WriteBytes("records/ann.scr", ann_file_);
  }

  // Starts a run for `name` that stops at its first key wait with the script empty.
  void Start(std::string name = "ann") {
    // The run goes on after Start returns, so the callable holds its own copy of the name and
    // hands its result over through end_. A test that starts several runs resets run_ first;
    // otherwise the new run would be built while the old one still exists.
    run_ = std::make_unique<HeadlessRun>([this, name] {
      end_ = RunMarkbook(name);
      return 0;
    });
  }

  // Feeds keys and waits until the run waits again; false when it ended instead.
  bool Keys(std::initializer_list<KeyString> keys) {
    // Use this where the program must still be running afterwards. Where a key is expected to end
    // the run, the tests call Feed and check that WaitUntilIdle returns false.
    run_->Feed(keys);
    return run_->WaitUntilIdle();
  }

  // A run still waiting for a key ends as kStopped; one that has already ended keeps its own
  // result. If RunMarkbook left no result, the expectation fails and a default RunEnd goes back,
  // so the caller's checks can continue.
  RunEnd Finish() {
    run_->Finish();
    EXPECT_TRUE(end_.has_value());
    return end_.value_or(RunEnd{});
  }

  std::string ann_file_;
  std::unique_ptr<HeadlessRun> run_;
  // Empty until RunMarkbook returns; read it only after the run has been finished.
  std::optional<RunEnd> end_;
};

TEST_F(MarkbookRun, StartUpPaintsOpeningScreenThenBackdropAndMainMenu) {
  Start();
  ASSERT_TRUE(run_->WaitUntilIdle());
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(12));
  EXPECT_EQ(ScreenText(2, 1, 1), " ") << "no backdrop before the first key";
  ASSERT_TRUE(Keys({CharKey(' ')}));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(5));
  EXPECT_EQ(ScreenText(24, 1, 9), Marker(2));
  EXPECT_EQ(ScreenText(2, 1, 1), "f") << "weights 40, 30, 20, 10 give the four-period backdrop";
  EXPECT_EQ(ScreenText(3, 15, 11), std::string(11, 'f')) << "no value before the form";
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

TEST_F(MarkbookRun, MainMenuIgnoresOtherKeysSilently) {
  Start();
  ASSERT_TRUE(Keys({CharKey(' ')}));
  // A copy of the whole video memory, because a stray change of a character or an attribute
  // anywhere must be noticed.
  const std::vector<uint8_t> before(Console().video.begin(), Console().video.end());
  // The extended key with the code of the letter s is there on purpose: only the plain character
  // may enter the form.
  ASSERT_TRUE(Keys({CharKey('x'), CharKey(kEnterCode), CharKey(kEscCode), ExtendedKey(scan::kF1),
                    ExtendedKey(scan::kF10), ExtendedKey(scan::kUp),
                    ExtendedKey(static_cast<uint8_t>('s')), ExtendedKey(scan::kUnmapped)}));
  EXPECT_EQ(std::vector<uint8_t>(Console().video.begin(), Console().video.end()), before);
  EXPECT_EQ(Headless().buzz_count, 0);
  EXPECT_TRUE(Headless().tones_hz.empty());
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

TEST_F(MarkbookRun, HelpShowsThreePagesThenTheMenuAgain) {
  for (const char key : {'h', 'H'}) {
    Start();
    ASSERT_TRUE(Keys({CharKey(' ')}));
    // A changed weight on file must not show: help repaints from the record loaded at start-up.
    ASSERT_TRUE(Keys({CharKey(static_cast<uint8_t>(key))}));
    EXPECT_EQ(ScreenText(1, 1, 9), Marker(13)) << key;
    ASSERT_TRUE(Keys({CharKey('q')}));
    EXPECT_EQ(ScreenText(1, 1, 9), Marker(3)) << key << ": a menu key only turns the page";
    ASSERT_TRUE(Keys({ExtendedKey(scan::kF1)}));
    EXPECT_EQ(ScreenText(1, 1, 9), Marker(7)) << key;
    ASSERT_TRUE(Keys({CharKey(' ')}));
    EXPECT_EQ(ScreenText(1, 1, 9), Marker(5)) << key;
    EXPECT_EQ(ScreenText(2, 1, 1), "f") << key;
    EXPECT_EQ(ScreenText(3, 15, 11), std::string(11, 'f')) << key << ": no values after help";
    EXPECT_EQ(Finish().kind, RunEndKind::kStopped) << key;
    run_.reset();
  }
}

TEST_F(MarkbookRun, QuitHandsOverToRosterWithoutTouchingTheRecord) {
  for (const char key : {'q', 'Q'}) {
    // The inode number is compared besides the bytes: saving equal contents through a new file
    // would leave the bytes the same but not the inode.
    struct stat before;
    ASSERT_EQ(stat("records/ann.scr", &before), 0);
    Start();
    ASSERT_TRUE(Keys({CharKey(' ')}));
    // Quitting ends the run instead of reaching another key wait, so false is the wanted answer
    // below.
    run_->Feed({CharKey(static_cast<uint8_t>(key))});
    EXPECT_FALSE(run_->WaitUntilIdle()) << key;
    const RunEnd end = Finish();
    EXPECT_EQ(end.kind, RunEndKind::kHandOver) << key;
    EXPECT_EQ(end.program, "roster") << key;
    EXPECT_EQ(end.argument, "") << key;
    EXPECT_EQ(ScreenText(1, 1, 9), Marker(10)) << key;
    EXPECT_EQ(ReadBytes("records/ann.scr"), ann_file_) << key;
    struct stat after;
    ASSERT_EQ(stat("records/ann.scr", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << key << ": the file was replaced";
    run_.reset();
  }
}

TEST_F(MarkbookRun, EnteringTheFormReloadsTheRecordAndWritesItInWhiteOnBlue) {
  Start();
  ASSERT_TRUE(Keys({CharKey(' ')}));
  // The file changes while the main menu waits: the form shows it as it stands now.
  GradeRecord changed = AnnRecord();
  changed.value[1] = "Ann Changed";
  WriteBytes("records/ann.scr", FormatRecordFile(changed));
  ASSERT_TRUE(Keys({CharKey('S')}));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(4));
  EXPECT_EQ(ScreenText(3, 15, 11), "Ann Changed");
  EXPECT_EQ(CellAttribute(3, 15), 0x1F);
  EXPECT_EQ(ScreenText(6, 17, 2), "40");
  EXPECT_EQ(ScreenText(8, 11, 2), "75");
  // Field 102 holds "0", one character at column 66; the f at column 67 shows that a value is not
  // padded to the width of its field.
  EXPECT_EQ(ScreenText(25, 66, 2), "0f") << "an empty position keeps the backdrop";
  EXPECT_EQ(ScreenText(8, 16, 3), "fff") << "the empty field 8 writes nothing";
  EXPECT_EQ(Console().cursor_row, 8);
  EXPECT_EQ(Console().cursor_col, 6) << "editing starts at field 6";
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

// Values from a file written elsewhere can be longer than their fields: each is cut at column
// 80 and nothing wraps onto the next row or scrolls the screen.
TEST_F(MarkbookRun, LongValuesAreCutAtTheLastColumn) {
  GradeRecord record = AnnRecord();
  // The name starts at column 15, so 66 characters end exactly at column 80. Field 102 starts at
  // column 66 and has room for 15; it lies on row 25, the last one, where running over would
  // scroll the screen.
  record.value[1] = std::string(66, 'N') + "overflow";
  record.value[102] = std::string(15, 'Z') + "overflow";
  WriteBytes("records/ann.scr", FormatRecordFile(record));
  Start();
  ASSERT_TRUE(Keys({CharKey(' '), CharKey('s')}));
  EXPECT_EQ(ScreenText(3, 15, 66), std::string(66, 'N'));
  EXPECT_EQ(ScreenText(4, 1, 1), "f") << "the name ran onto row 4";
  EXPECT_EQ(ScreenText(25, 66, 15), std::string(15, 'Z'));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(4)) << "the screen scrolled";
  EXPECT_EQ(ScreenText(24, 1, 9), Marker(2)) << "the screen scrolled";
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

// The road of one typical edit, step by step.
TEST_F(MarkbookRun, TypicalEditComputesShowsAndSaves) {
  Start();
  ASSERT_TRUE(Keys({CharKey(' '), CharKey('s')}));
  ASSERT_TRUE(Keys({CharKey('8'), CharKey('5'), CharKey(kEnterCode)}));
  EXPECT_EQ(ScreenText(8, 6, 2), "85");
  EXPECT_EQ(Console().cursor_row, 8);
  EXPECT_EQ(Console().cursor_col, 11) << "Enter moves to field 7";
  ASSERT_TRUE(Keys({ExtendedKey(scan::kF10)}));
  // A1 = (85 + 75) / 2 = 80, A2 = 70, A3 = 90, A4 = 60; F = (3200 + 2100 + 1800 + 600) / 100
  // = 77; F' = 77 + 3 = 80, "B " (80 to below 83).
  EXPECT_EQ(ScreenText(10, 65, 4), " 80 ");
  EXPECT_EQ(ScreenText(14, 65, 4), " 70 ");
  EXPECT_EQ(ScreenText(18, 65, 4), " 90 ");
  EXPECT_EQ(ScreenText(22, 65, 4), " 60 ");
  EXPECT_EQ(ScreenText(3, 67, 4), " 80 ");
  EXPECT_EQ(ScreenText(3, 52, 2), "B ");
  EXPECT_EQ(ScreenText(24, 1, 9), Marker(2)) << "the backdrop and screen 2 were repainted";
  EXPECT_EQ(ScreenText(3, 15, 11), "Ann Example");
  EXPECT_EQ(ReadBytes("records/ann.scr"), ann_file_) << "nothing is saved before \"s\"";

  ASSERT_TRUE(Keys({CharKey('s')}));
  EXPECT_EQ(ScreenText(24, 40, 9), Marker(6));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(19));
  GradeRecord want = AnnRecord();
  // The saved file must differ from the loaded record in field 6 alone; the computed averages and
  // the letter are not stored.
  want.value[6] = "85";
  const std::string saved = ReadBytes("records/ann.scr");
  EXPECT_EQ(saved, FormatRecordFile(want));
  int lines = 0;
  // Counts the line ends, stepping over the two bytes of each one found.
  for (size_t pos = saved.find("\r\n"); pos != std::string::npos;
       pos = saved.find("\r\n", pos + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 11);

  run_->Feed({CharKey('q')});
  EXPECT_FALSE(run_->WaitUntilIdle());
  EXPECT_EQ(Finish().kind, RunEndKind::kHandOver);
}

TEST_F(MarkbookRun, RejectedWeightsResumeWhereTheUserLeft) {
  GradeRecord record = AnnRecord();
  record.value[5] = "0";  // 40 + 30 + 20 = 90
  WriteBytes("records/ann.scr", FormatRecordFile(record));
  Start();
  // Enter twice moves from field 6 through 7 to 8, so that resuming in field 8 can be told from a
  // fresh start in field 6.
  ASSERT_TRUE(Keys({CharKey(' '), CharKey('s'), CharKey(kEnterCode), CharKey(kEnterCode)}));
  ASSERT_TRUE(Keys({ExtendedKey(scan::kF10)}));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(15));
  ASSERT_TRUE(Keys({CharKey(' ')}));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(4));
  EXPECT_EQ(ScreenText(2, 1, 1), "f");
  EXPECT_EQ(Console().cursor_row, 8);
  EXPECT_EQ(Console().cursor_col, 16) << "editing resumes in field 8, not field 6";
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
  EXPECT_EQ(ReadBytes("records/ann.scr"), FormatRecordFile(record));
}

// Ctrl-C is no key of MARKBOOK: in the main menu, in the form with marks typed and on the
// rejected-weights screen it buzzes and names the way out on row 24, the run going on; the next
// key takes the line away and acts as usual.
TEST_F(MarkbookRun, CtrlCIsARefusedKeyThatNamesTheWayOut) {
  // The steps share one run and build on each other: the s that opens the form is also the key
  // that takes the refusal line off the main menu, and F10 then leads to the rejection because the
  // weights add up to 90.
  GradeRecord record = AnnRecord();
  record.value[5] = "0";  // rejected weights once the form is left
  WriteBytes("records/ann.scr", FormatRecordFile(record));
  const KeyString ctrl_c = CharKey(3);
  struct Step {
    const char* where;
    std::vector<KeyString> keys_before;
  };
  const Step steps[] = {
      {"main menu", {CharKey(' ')}},
      {"form, a mark typed", {CharKey('s'), CharKey('8'), CharKey('5')}},
      {"rejected weights", {ExtendedKey(scan::kF10)}},
  };
  Start();
  for (const Step& step : steps) {
    for (const KeyString& key : step.keys_before) {
      ASSERT_TRUE(Keys({key})) << step.where;
    }
    // Taken before Ctrl-C, as the refusal line covers columns 2 to 80 of this row and the next key
    // has to bring the old text back.
    const std::string row24 = ScreenText(24, 1, 80);
    const int buzzes = Headless().buzz_count;
    ASSERT_TRUE(Keys({ctrl_c})) << step.where << ": the run goes on";
    EXPECT_EQ(Headless().buzz_count, buzzes + 1) << step.where;
    EXPECT_EQ(ScreenText(24, 2, 79), kCtrlCLine) << step.where;
    // Matches the label of the second step, so renaming that step would silently drop these
    // checks. Home is a key that leaves the typed mark alone, which makes it fit for showing the
    // restored row.
    if (std::string(step.where) == "form, a mark typed") {
      ASSERT_TRUE(Keys({ExtendedKey(scan::kHome)}));
      EXPECT_EQ(ScreenText(24, 1, 80), row24) << step.where << ": the next key puts row 24 back";
      EXPECT_EQ(ScreenText(8, 6, 2), "85") << "the typed mark is kept";
    }
  }
  ASSERT_TRUE(Keys({CharKey(' ')}));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(4)) << "editing resumes after the rejection";
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

// The rejection screen may cover the form; editing resumes over it without writing the values
// again, so only what the user edits shows up.
TEST_F(MarkbookRun, RejectionDoesNotWriteTheValuesAgain) {
  // Screen 15 now fills the screen with '!', so any value written again after the rejection would
  // stand out against it.
  folder_.Write("markbook.slb", MarkerLibrary(15));
  GradeRecord record = AnnRecord();
  record.value[5] = "0";
  WriteBytes("records/ann.scr", FormatRecordFile(record));
  Start();
  ASSERT_TRUE(Keys({CharKey(' '), CharKey('s'), ExtendedKey(scan::kF10)}));
  EXPECT_EQ(ScreenText(3, 15, 11), std::string(11, '!')) << "screen 15 covers the form";
  ASSERT_TRUE(Keys({CharKey(' ')}));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(4));
  EXPECT_EQ(ScreenText(3, 15, 11), std::string(11, '!')) << "the name was written again";
  EXPECT_EQ(ScreenText(6, 17, 2), "!!") << "weight 1 was written again";
  EXPECT_EQ(ScreenText(25, 4, 2), "!!") << "the first cut-off was written again";
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

TEST_F(MarkbookRun, EditAgainResumesWhereTheUserLeft) {
  Start();
  ASSERT_TRUE(
      Keys({CharKey(' '), CharKey('s'), ExtendedKey(scan::kDown), ExtendedKey(scan::kF10)}));
  // A1 is 75 from field 7 alone: (3000 + 2100 + 1800 + 600) / 100 = 75, plus 3 is 78, which lies
  // between the cut-offs 77 and 80.
  EXPECT_EQ(ScreenText(3, 52, 2), "B-") << "without field 6, F = 75 and F' = 78";
  ASSERT_TRUE(Keys({CharKey('c')}));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(4));
  EXPECT_EQ(Console().cursor_row, 10);
  EXPECT_EQ(Console().cursor_col, 6) << "field 16, where F10 was pressed";
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

TEST_F(MarkbookRun, FileFailuresAreFatalBeforeTheMenu) {
  struct FatalCase {
    const char* name;
    std::optional<std::string> drive_bas;  // none: no "drive.bas"
    const char* record_name;
    const char* message;
  };
  // The messages show control bytes as \x0d, \x0a and \x00, which keeps them on one line. In the
  // last case the length 18 keeps the zero byte inside the string. A path cut at that byte would
  // name Ann's existing record and open it, so the failure shows that the whole path was examined.
  const FatalCase cases[] = {
      {"no drive.bas", std::nullopt, "ann",
       R"(cannot open "drive.bas": No such file or directory)"},
      {"no record file", "\"records/\"", "bob",
       R"(cannot open record file "records/bob.scr": No such file or directory)"},
      {"empty record name", "\"records/\"", "",
       R"(cannot open record file "records/.scr": No such file or directory)"},
      {"data path without separator", "\"records\"", "ann",
       R"(cannot open record file "recordsann.scr": No such file or directory)"},
      {"short record", "\"records/\"", "short",
       R"(record file "records/short.scr" holds 3 of its 102 values)"},
      {"line break in the data path", "\"rec\r\nords/\"", "ann",
       R"(cannot open record file "rec\x0d\x0aords/ann.scr": No such file or directory)"},
      {"zero byte in the data path", std::string("\"records/ann.scr\0\"", 18), "ann",
       R"(cannot open record file "records/ann.scr\x00ann.scr": Invalid argument)"},
  };
  WriteBytes("records/short.scr", "\"a\",\"b\",\"c\"\r\n");
  for (const FatalCase& c : cases) {
    // The file of the previous case must go first, or the case without "drive.bas" could find one;
    // removing a file that does not exist is no error.
    fs::remove("drive.bas");
    if (c.drive_bas) {
      WriteBytes("drive.bas", *c.drive_bas);
    }
    Start(c.record_name);
    // The opening screen waits for its key before these files are read, so the failure comes only
    // after the key.
    ASSERT_TRUE(run_->WaitUntilIdle()) << c.name << ": waits at the opening screen";
    run_->Feed({CharKey(' ')});
    EXPECT_FALSE(run_->WaitUntilIdle()) << c.name;
    const RunEnd end = Finish();
    EXPECT_EQ(end.kind, RunEndKind::kFatal) << c.name;
    EXPECT_EQ(end.message, c.message) << c.name;
    EXPECT_EQ(ScreenText(1, 1, 9), Marker(12)) << c.name << ": no menu after a fatal error";
    run_.reset();
  }
}

TEST_F(MarkbookRun, RecordFileRemovedBeforeTheFormIsFatal) {
  Start();
  ASSERT_TRUE(Keys({CharKey(' ')}));
  // The record was loaded once at start-up; entering the form loads it again, and that second read
  // is the one that fails.
  fs::remove("records/ann.scr");
  run_->Feed({CharKey('s')});
  EXPECT_FALSE(run_->WaitUntilIdle());
  const RunEnd end = Finish();
  EXPECT_EQ(end.kind, RunEndKind::kFatal);
  EXPECT_EQ(end.message, R"(cannot open record file "records/ann.scr": No such file or directory)");
}

// The same edit over the generated screen library: its pictures leave the places the program
// writes to free, and the run reaches the same results.
TEST_F(MarkbookRun, TypicalEditOverTheGeneratedLibrary) {
  // The build passes the path of the generated library in this variable. Without it the test fails
  // rather than passing unnoticed.
  const char* generated = std::getenv("MARKBOOK_SLB");
  ASSERT_NE(generated, nullptr);
  ASSERT_TRUE(fs::exists(generated)) << generated << " is missing: build markbook_slb first";
  // The set-up has already written a marker library under this name, and without the overwrite
  // option the copy would fail.
  fs::copy_file(generated, "markbook.slb", fs::copy_options::overwrite_existing);
  Start();
  ASSERT_TRUE(Keys({CharKey(' '), CharKey('s'), CharKey('8'), CharKey('5'), CharKey(kEnterCode),
                    ExtendedKey(scan::kF10)}));
  EXPECT_EQ(ScreenText(3, 15, 11), "Ann Example");
  EXPECT_EQ(ScreenText(10, 65, 4), " 80 ");
  EXPECT_EQ(ScreenText(22, 65, 4), " 60 ");
  EXPECT_EQ(ScreenText(3, 67, 4), " 80 ");
  EXPECT_EQ(ScreenText(3, 52, 2), "B ");
  EXPECT_EQ(CellAttribute(3, 67), 0x1F);
  ASSERT_TRUE(Keys({CharKey('s')}));
  GradeRecord want = AnnRecord();
  want.value[6] = "85";
  EXPECT_EQ(ReadBytes("records/ann.scr"), FormatRecordFile(want));
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

TEST_F(MarkbookRun, MissingLibraryStillRuns) {
  // A library that is not found leaves the run without pictures but working, unlike one that is
  // too large, which is fatal.
  fs::remove("markbook.slb");
  Start();
  ASSERT_TRUE(Keys({CharKey(' '), CharKey('s')}));
  EXPECT_EQ(ScreenText(3, 15, 11), "Ann Example");
  // Esc in the form moves to the previous field, so the run is still going when Finish stops it.
  run_->Feed({CharKey(kEscCode)});
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

// A share reconnected under the run kills the library's descriptor: the pictures still come.
TEST_F(MarkbookRun, SavingPaintsItsScreensAfterTheLibraryFileIsGone) {
  Start();
  ASSERT_TRUE(Keys({CharKey(' '), CharKey('s')}));
  // Emptied first, so that a descriptor still open on it would read nothing.
  fs::resize_file("markbook.slb", 0);
  fs::remove("markbook.slb");
  // Opening read the whole library into memory and closed the file, so the screens painted from
  // here on come from that copy.
  ASSERT_TRUE(Keys({ExtendedKey(scan::kF10)}));
  ASSERT_TRUE(Keys({CharKey('s')}));
  EXPECT_EQ(ScreenText(24, 40, 9), Marker(6));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(19)) << "the saved screen follows the save";
  EXPECT_EQ(Finish().kind, RunEndKind::kStopped);
}

TEST_F(MarkbookRun, ALibraryFarTooLargeIsFatalNamingTheFile) {
  // One byte over the limit is the smallest size refused: 256 chunks of 64 KB make exactly 16 MB
  // and still pass, then the next read adds one byte. The size is judged before the header is
  // looked at, so the contents do not matter.
  WriteBytes("markbook.slb", std::string(kMaxLibraryBytes + 1, '\0'));
  Start();
  // No key has been fed: this failure comes before the first key wait, earlier than those of
  // "drive.bas" and the record file.
  EXPECT_FALSE(run_->WaitUntilIdle());
  const RunEnd end = Finish();
  EXPECT_EQ(end.kind, RunEndKind::kFatal);
  EXPECT_EQ(end.message,
            R"(screen library "markbook.slb" is larger than 16 MB: not a screen library)");
}

}  // namespace
}  // namespace mb
