#include "app/results_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/form_screens.h"
#include "app/markbook_run.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "records/record_as_loaded.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "records/record_history.h"
#include "screens/screen_library.h"
#include "support/class_folder_fixture.h"
#include "support/counting_calls.h"
#include "support/failing_calls.h"
#include "support/file_bytes.h"
#include "support/library_builder.h"
#include "support/marker_library.h"

namespace mb {
namespace {

using test::Marker;

constexpr int kMessageRowForTest = 24;  // the row over the letter names
using test::ReadBytes;
using test::WriteBytes;

// Each backdrop fills the whole screen with its own character; every other screen is a marker
// "SCREEN nn" at row 1, column 1.
std::vector<uint8_t> MenuLibrary() {
  return test::MarkerLibrary();
}

// The record file as the class folder held it before the run: one quoted item per line, a
// layout SaveRecord never writes, so any save shows.
std::string OriginalFile() {
  std::string bytes;
  for (int f = 1; f <= kFieldCount; ++f) {
    bytes += "\"v" + std::to_string(f) + "\"\r\n";
  }
  return bytes;
}

GradeRecord EditedRecord() {
  GradeRecord record;
  record.value[1] = "Ann Example";
  record.value[2] = "40";
  record.value[3] = "30";
  record.value[4] = "20";
  record.value[5] = "10";
  record.value[6] = "85";
  record.value[90] = "5";
  record.value[91] = "90";
  return record;
}

std::vector<uint8_t> Video() {
  const auto& video = Console().video;
  return {video.begin(), video.end()};
}

// The menu over a finished form, in a class folder with a record file "ann.scr".
class ResultsMenu : public test::ClassFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClassFolderTest::SetUp());
    folder_.Write("markbook.slb", MenuLibrary());
    WriteBytes(RecordPath(), OriginalFile());
    state_.record_name = "ann";
    state_.record = EditedRecord();
    Loaded();
  }

  // The record file as it stands now counts as the one the run loaded.
  void Loaded() { ASSERT_TRUE(ReadRecordAsItStands("", "ann", state_.loaded).ok); }

  // A headless console with `keys`, the library open, and results written on the form.
  void Start(const std::vector<KeyString>& keys) {
    InstallHeadless(keys);
    OpenLibrary();
  }

  // Runs the menu over `keys` from a fresh start; nullopt: back to editing the form.
  std::optional<RunEnd> RunMenu(const std::vector<KeyString>& keys) {
    Start(keys);
    return RunResultsMenu(state_);
  }

  static void OpenLibrary() {
    int16_t status = 0;
    OpenScreenLibrary(std::string_view("markbook.slb\0", 13), status);
    ASSERT_EQ(status, 0);
    SetTextColours(15, 1);
    WriteTextAt(3, 67, " 90 ");
    WriteTextAt(3, 52, "A ");
    WriteTextAt(10, 65, " 85 ");
  }

  std::filesystem::path RecordPath() const { return folder_.path / "ann.scr"; }

  RunState state_;
};

TEST_F(ResultsMenu, UpperAndLowerCaseAct) {
  const std::string saved = FormatRecordFile(EditedRecord());
  struct Case {
    char key;
    bool returns;         // the menu returns (quit or edit again) rather than waiting on
    RunEndKind end_kind;  // when it returns a RunEnd
    bool resumes;         // nullopt: back to editing
    int screen;           // the marker on row 1 afterwards
    bool saves;
  };
  const std::vector<Case> cases = {
      {'s', false, RunEndKind::kStopped, false, 19, true},
      {'S', false, RunEndKind::kStopped, false, 19, true},
      {'c', true, RunEndKind::kStopped, true, 4, false},
      {'C', true, RunEndKind::kStopped, true, 4, false},
      {'q', true, RunEndKind::kHandOver, false, 10, false},
      {'Q', true, RunEndKind::kHandOver, false, 10, false},
      {'h', false, RunEndKind::kStopped, false, 11, false},
      {'H', false, RunEndKind::kStopped, false, 11, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("key ") + c.key;
    WriteBytes(RecordPath(), OriginalFile());
    Loaded();
    const std::optional<RunEnd> end = RunMenu({CharKey(static_cast<uint8_t>(c.key))});
    EXPECT_EQ(StopRequested(), !c.returns) << name;
    ASSERT_EQ(end.has_value(), !c.resumes) << name;
    if (end) {
      EXPECT_EQ(end->kind, c.end_kind) << name;
    }
    if (end && end->kind == RunEndKind::kHandOver) {
      EXPECT_EQ(end->program, "roster") << name;
    }
    EXPECT_EQ(ScreenText(1, 1, 9), Marker(c.screen)) << name;
    EXPECT_EQ(ReadBytes(RecordPath()), c.saves ? saved : OriginalFile()) << name;
  }
}

TEST_F(ResultsMenu, OtherKeysAreIgnoredSilently) {
  const std::vector<KeyString> keys = {
      ExtendedKey(scan::kUp),
      ExtendedKey(scan::kDown),
      ExtendedKey(scan::kLeft),
      ExtendedKey(scan::kPgUp),
      ExtendedKey(scan::kF1),
      ExtendedKey(scan::kF10),
      ExtendedKey(scan::kUnmapped),
      // Extended keys whose scan code happens to be a menu letter's code.
      ExtendedKey('s'),
      ExtendedKey('q'),
      ExtendedKey('c'),
      ExtendedKey('h'),
      CharKey(kEnterCode),
      CharKey(kEscCode),
      CharKey('x'),
      CharKey(' '),
      CharKey('1'),
      CharKey(0),
      KeyString("sq"),
  };
  Start(keys);
  const std::vector<uint8_t> before = Video();
  const std::optional<RunEnd> end = RunResultsMenu(state_);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kStopped);
  EXPECT_EQ(Video(), before);
  EXPECT_TRUE(Headless().tones_hz.empty());
  EXPECT_EQ(Headless().buzz_count, 0);
  EXPECT_EQ(Headless().key_waits, static_cast<int>(keys.size()) + 1);
  EXPECT_EQ(ReadBytes(RecordPath()), OriginalFile());
}

TEST_F(ResultsMenu, SavingTwiceReplacesTheFirstSave) {
  std::optional<RunEnd> end;
  HeadlessRun run(
      [this, &end] {
        OpenLibrary();
        end = RunResultsMenu(state_);
        return 0;
      },
      {CharKey('s')});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ReadBytes(RecordPath()), FormatRecordFile(EditedRecord()));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(19));
  // The program sleeps in its key wait; the key feed orders this change before its next step.
  state_.record.value[1] = "Ann Changed";
  run.Feed({CharKey('S')});
  ASSERT_TRUE(run.WaitUntilIdle());
  GradeRecord changed = EditedRecord();
  changed.value[1] = "Ann Changed";
  EXPECT_EQ(ReadBytes(RecordPath()), FormatRecordFile(changed));
  run.Feed({CharKey('q')});
  EXPECT_FALSE(run.WaitUntilIdle());
  run.Finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
  EXPECT_EQ(ReadBytes(RecordPath()), FormatRecordFile(changed));
}

TEST_F(ResultsMenu, SaveThenQuitKeepsTheSave) {
  const std::optional<RunEnd> end = RunMenu({CharKey('s'), CharKey('q')});
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
  GradeRecord loaded;
  ASSERT_TRUE(LoadRecord("", "ann", loaded).ok);
  EXPECT_EQ(loaded.value, EditedRecord().value);
}

TEST_F(ResultsMenu, EachSaveKeepsThePreviousFileInTheHistory) {
  RunMenu({CharKey('s')});
  std::vector<RecordVersion> versions;
  ASSERT_TRUE(ListRecordVersions("", "ann", versions).ok);
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(ReadBytes(VersionFileName(versions[0])), OriginalFile());
  EXPECT_EQ(ReadBytes(RecordPath()), FormatRecordFile(EditedRecord()));
}

TEST_F(ResultsMenu, AHistoryThatCannotBeKeptNeitherStopsNorHidesTheSave) {
  const test::ScopedCallFault fault("mkdirat", EACCES, "history");
  const std::optional<RunEnd> end = RunMenu({CharKey('s')});
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kStopped);  // still in the menu when the keys ran out
  EXPECT_EQ(ReadBytes(RecordPath()), FormatRecordFile(EditedRecord()));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(19));
  EXPECT_NE(RowText(2).find("History not kept"), std::string::npos) << RowText(2);
  EXPECT_NE(RowText(2).find("Permission denied"), std::string::npos) << RowText(2);
}

TEST_F(ResultsMenu, QuitWithoutSavingLeavesTheFile) {
  const std::optional<RunEnd> end = RunMenu({CharKey('q')});
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
  EXPECT_EQ(ReadBytes(RecordPath()), OriginalFile());
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(10));
}

TEST_F(ResultsMenu, EditAgainRewritesNothing) {
  Start({CharKey('c')});
  const std::vector<uint8_t> before = Video();
  const GradeRecord record_before = state_.record;
  const std::optional<RunEnd> end = RunResultsMenu(state_);
  EXPECT_FALSE(end.has_value());
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(4));
  // Everything but the marker of screen 4 is as the form left it.
  const std::vector<uint8_t> after = Video();
  const size_t marker_bytes = size_t{9} * 2;
  EXPECT_TRUE(
      std::equal(before.begin() + marker_bytes, before.end(), after.begin() + marker_bytes));
  EXPECT_EQ(state_.record.value, record_before.value);
  EXPECT_EQ(ReadBytes(RecordPath()), OriginalFile());
}

TEST_F(ResultsMenu, HelpShowsEightPagesThenTheFormWithoutResults) {
  std::optional<RunEnd> end;
  HeadlessRun run(
      [this, &end] {
        OpenLibrary();
        end = RunResultsMenu(state_);
        return 0;
      },
      {CharKey('h')});
  for (const int page : {11, 8, 1, 9, 21, 22, 23, 25}) {
    ASSERT_TRUE(run.WaitUntilIdle());
    EXPECT_EQ(ScreenText(1, 1, 9), Marker(page));
    // The results stay under the help pages until the form is repainted.
    EXPECT_EQ(ScreenText(3, 67, 4), " 90 ") << "page " << page;
    run.Feed({ExtendedKey(scan::kF10)});
  }
  ASSERT_TRUE(run.WaitUntilIdle());
  // Weights 40, 30, 20, 10: the FourPeriods backdrop, then screen 2, then the field values.
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(2));
  EXPECT_EQ(ScreenText(3, 15, 11), "Ann Example");
  EXPECT_EQ(CellAttribute(3, 15), 0x1F);
  EXPECT_EQ(ScreenText(6, 17, 2), "40");
  EXPECT_EQ(ScreenText(8, 6, 2), "85");
  EXPECT_EQ(ScreenText(25, 4, 2), "90");
  EXPECT_EQ(ScreenText(3, 67, 4), "ffff");
  EXPECT_EQ(ScreenText(3, 52, 2), "ff");
  EXPECT_EQ(ScreenText(10, 65, 4), "ffff");
  // Still in the menu.
  run.Feed({CharKey('Q')});
  EXPECT_FALSE(run.WaitUntilIdle());
  run.Finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
  EXPECT_EQ(ReadBytes(RecordPath()), OriginalFile());
}

TEST_F(ResultsMenu, StopDuringHelpUnwinds) {
  const std::optional<RunEnd> end = RunMenu({CharKey('h'), CharKey('x')});
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kStopped);
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(8));
}

TEST_F(ResultsMenu, FailedSaveKeepsTheSessionAndShowsWhy) {
  state_.data_path = "no-such-folder/";
  const std::optional<RunEnd> end = RunMenu({CharKey('s'), CharKey('c')});
  // "c" after the failure goes back to the form: the session's values are all still there.
  EXPECT_FALSE(end.has_value());
  EXPECT_EQ(state_.record.value, EditedRecord().value);
  EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

TEST_F(ResultsMenu, FailedSaveReasonStaysUntilTheNextKey) {
  ASSERT_EQ(chmod(RecordPath().c_str(), 0444), 0);
  std::optional<RunEnd> end;
  HeadlessRun run(
      [this, &end] {
        OpenLibrary();
        end = RunResultsMenu(state_);
        return 0;
      },
      {CharKey('s')});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(2)) << "the results menu, not the saved screen";
  EXPECT_TRUE(ScreenText(24, 1, 80).starts_with(
      R"( Not saved: cannot save record file "ann.scr": Permission denied  )"))
      << ScreenText(24, 1, 80);
  EXPECT_EQ(ReadBytes(RecordPath()), OriginalFile());
  ASSERT_EQ(chmod(RecordPath().c_str(), 0644), 0);
  run.Feed({CharKey('s')});  // tried again once the cause is mended
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(19));
  EXPECT_EQ(ScreenText(24, 1, 9), "         ") << "the covered row is back";
  EXPECT_EQ(ReadBytes(RecordPath()), FormatRecordFile(EditedRecord()));
  run.Feed({CharKey('q')});
  EXPECT_FALSE(run.WaitUntilIdle());
  run.Finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
}

TEST_F(ResultsMenu, RecordChangedOnDiskIsSavedOverOnlyBySecondS) {
  const std::string other = "\"changed elsewhere\"\r\n";
  struct Case {
    std::vector<KeyString> keys;
    bool overwritten;
  };
  const std::vector<Case> cases = {
      {{CharKey('s'), CharKey('q')}, false},
      {{CharKey('s'), CharKey('s'), CharKey('q')}, true},
      {{CharKey('s'), CharKey('h'), CharKey(' '), CharKey(' '), CharKey(' '), CharKey(' '),
        CharKey(' '), CharKey(' '), CharKey(' '), CharKey(' '), CharKey('s'), CharKey('q')},
       false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    WriteBytes(RecordPath(), OriginalFile());
    Loaded();
    WriteBytes(RecordPath(), other);  // another program writes the file after the load
    Start(cases[i].keys);
    const std::optional<RunEnd> end = RunResultsMenu(state_);
    ASSERT_TRUE(end.has_value()) << i;
    EXPECT_EQ(end->kind, RunEndKind::kHandOver) << i;
    EXPECT_EQ(ReadBytes(RecordPath()),
              cases[i].overwritten ? FormatRecordFile(EditedRecord()) : other)
        << i;
  }
}

// Every system call a save makes fails in turn, in a folder where the record is replaced by a
// new file and where it is written in place (a second link): each time the record is the old one
// byte for byte or the new one whole, the menu stays, and a failure is shown with its reason.
TEST_F(ResultsMenu, EachFailedCallOfTheSaveKeepsTheSessionAndTheOldFile) {
  const std::string new_bytes = FormatRecordFile(EditedRecord());
  for (const bool in_place : {false, true}) {
    if (in_place) {
      std::filesystem::create_hard_link(RecordPath(), folder_.path / "second-name");
    }
    std::set<std::string> failed_calls;
    int failures = 0;
    for (int at = 1; at < 300; ++at) {
      const std::string name =
          (in_place ? "in place, call " : "by rename, call ") + std::to_string(at);
      WriteBytes(RecordPath(), OriginalFile());
      // A fresh history each time, so that the calls of one try are those of the last.
      std::filesystem::remove_all(folder_.path / "history");
      Loaded();
      Start({CharKey('s')});
      std::optional<RunEnd> end;
      std::string failed;
      {
        const test::ScopedCallCountdown countdown(at, test::CountdownAction::kFail);
        end = RunResultsMenu(state_);
        failed = countdown.failed_call();
      }
      ASSERT_TRUE(end.has_value()) << name;
      EXPECT_EQ(end->kind, RunEndKind::kStopped) << name << ": the session goes on";
      EXPECT_EQ(state_.record.value, EditedRecord().value) << name;
      const std::string file = ReadBytes(RecordPath());
      if (failed.empty()) {
        EXPECT_EQ(file, new_bytes) << name;
        break;
      }
      failed_calls.insert(failed);
      if (file == new_bytes) {
        continue;  // a call whose failure the save worked around, or one after the data was safe
      }
      ++failures;
      EXPECT_EQ(file, OriginalFile()) << name << " (" << failed << ")";
      const std::string shown = ScreenText(kMessageRowForTest, 1, 80);
      EXPECT_TRUE(shown.starts_with(R"( Not saved: cannot save record file "ann.scr": )") ||
                  shown.starts_with(R"( Not saved: cannot open record file "ann.scr": )") ||
                  shown.starts_with(R"( Not saved: cannot read record file "ann.scr": )"))
          << name << " (" << failed << "): " << shown;
      EXPECT_NE(ScreenText(1, 1, 9), Marker(19)) << name;
    }
    for (const char* call : {"openat", "fstatat", "write", "fsync", "close", "renameat2"}) {
      EXPECT_TRUE(in_place || failed_calls.contains(call)) << "never failed: " << call;
    }
    for (const char* call : {"openat", "write", "fsync", "ftruncate", "lseek"}) {
      EXPECT_TRUE(!in_place || failed_calls.contains(call))
          << "never failed: " << call << " of " << ::testing::PrintToString(failed_calls);
    }
    EXPECT_GT(failures, 3);
  }
}

class ResultsMenuInTheRun : public test::ClassFolderTest {};

// The whole form cycle: leaving the form again after "c" with nothing changed shows the same
// results.
TEST_F(ResultsMenuInTheRun, EditAgainThenLeaveGivesTheSameResults) {
  folder_.Write("markbook.slb", MenuLibrary());
  std::filesystem::create_directory(folder_.path / "data");
  WriteBytes(folder_.path / "drive.bas", "\"data/\"\r\n");
  GradeRecord record;
  record.value[1] = "Ann Example";
  const std::array<const char*, 4> weights = {"40", "30", "20", "10"};
  for (int i = 0; i < 4; ++i) {
    record.value[2 + i] = weights[i];
  }
  // A1 = 80, A2 = 65, A3 = 95, A4 = 53: (3200 + 1950 + 1900 + 530) / 100 = 75.8, so F = 76.
  const std::vector<std::pair<int, const char*>> scores = {
      {6, "80"},   {7, "90"},  {16, "70"}, {26, "60"}, {27, "70"}, {46, "90"},
      {56, "100"}, {57, "95"}, {66, "50"}, {67, "70"}, {76, "40"}};
  for (const auto& [field, score] : scores) {
    record.value[field] = score;
  }
  record.value[90] = "5";
  const std::array<const char*, 12> cutoffs = {"90", "87", "83", "80", "77", "73",
                                               "70", "67", "63", "60", "57", "50"};
  for (int k = 0; k < 12; ++k) {
    record.value[91 + k] = cutoffs[k];
  }
  const std::string file = FormatRecordFile(record);
  WriteBytes(folder_.path / "data" / "ann.scr", file);

  std::optional<RunEnd> end;
  HeadlessRun run(
      [&end] {
        end = RunMarkbook("ann");
        return 0;
      },
      {CharKey(' '), CharKey('s'), ExtendedKey(scan::kF10)});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ScreenText(3, 67, 4), " 81 ");
  EXPECT_EQ(ScreenText(3, 52, 2), "B ");
  EXPECT_EQ(ScreenText(10, 65, 4), " 80 ");
  EXPECT_EQ(ScreenText(22, 65, 4), " 53 ");
  const std::vector<uint8_t> first = Video();

  run.Feed({CharKey('c')});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(4));
  run.Feed({ExtendedKey(scan::kF10)});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(Video(), first);

  run.Feed({CharKey('q')});
  EXPECT_FALSE(run.WaitUntilIdle());
  run.Finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
  EXPECT_EQ(ReadBytes(folder_.path / "data" / "ann.scr"), file);
}

}  // namespace
}  // namespace mb
