// A class folder on a share that goes away under the run: remounted at the same path, or frozen.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/background_save.h"
#include "app/markbook_run.h"
#include "app/message_line.h"
#include "app/record_save.h"
#include "app/results_menu.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "platform/system/current_folder.h"
#include "platform/system/system_calls.h"
#include "records/record_as_loaded.h"
#include "records/record_file.h"
#include "screens/screen_library.h"
#include "support/class_folder_fixture.h"
#include "support/file_bytes.h"
#include "support/marker_library.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::Marker;
using test::ReadBytes;
using test::WriteBytes;

// Field 1 is "v1" here and "Ann Example" in EditedRecord, so comparing the file's bytes tells
// whether a save reached it.
constexpr const char* kOriginal = "\"v1\"\r\n";

GradeRecord EditedRecord() {
  GradeRecord record;
  record.value[1] = "Ann Example";
  record.value[6] = "85";
  return record;
}

// The class folder as the share shows it again: a new folder at the same path with the same
// files, the old one put aside (the run's current folder is then the old one).
void RemountAtTheSamePath(const fs::path& path) {
  // A rename keeps the folder's identity, so a process whose current folder it was stays in it,
  // now under the ".old" name, while the path leads to the new folder.
  const fs::path old = path.string() + ".old";
  fs::rename(path, old);
  fs::create_directory(path);
  // The iteration also yields names that begin with a dot, so a run's claim file is copied along
  // with the record.
  for (const fs::directory_entry& entry : fs::directory_iterator(old)) {
    fs::copy(entry.path(), path / entry.path().filename());
  }
}

// Waits (boundedly, for a slow sanitizer build) until no save thread runs any more.
bool SaveThreadsEnded() {
  // The bound turns a save thread that is stuck into a failed assertion instead of a test that
  // hangs.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (BackgroundSavesRunning() != 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The results menu over a record "ann.scr" in a class folder "class" inside the test's folder.
class ShareGone : public test::ClassFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClassFolderTest::SetUp());
    // Made canonical so that the path holds no symbolic links and stays valid from whatever folder
    // the process is in.
    class_folder_ = fs::canonical(folder_.path) / "class";
    fs::create_directory(class_folder_);
    fs::current_path(class_folder_);
    WriteBytes("markbook.slb", test::MarkerLibrary());
    WriteBytes("ann.scr", kOriginal);
    // Called after the change of folder and before any remount, so that the class folder is the
    // one remembered.
    RememberCurrentFolder();
    state_.record_name = "ann";
    state_.record = EditedRecord();
    Loaded();
  }

  // Takes ann.scr as it stands now for the loaded record. Call it after writing the file again, or
  // the next save finds a record that changed on disk and asks for a second S.
  void Loaded() { ASSERT_TRUE(ReadRecordAsItStands("", "ann", state_.loaded).ok); }
  void TearDown() override {
    // The environment belongs to the whole process: a bound set by one test would otherwise carry
    // over into the next.
    unsetenv(kSaveWaitVariable);
    // The current folder may be the class folder or one already removed; the base class gets to
    // tear down from a folder that still exists.
    fs::current_path(folder_.path);
    ClassFolderTest::TearDown();
  }

  static void OpenLibrary() {
    int16_t status = 0;
    // The length is given because the name includes its closing NUL: 12 characters and the NUL
    // make 13, where a view built from the literal alone would stop at 12.
    OpenScreenLibrary(std::string_view("markbook.slb\0", 13), status);
    ASSERT_EQ(status, 0);
  }

  fs::path class_folder_;
  // Shared with the program side of a HeadlessRun, so the tests read it while that side waits for
  // a key or after it has ended.
  RunState state_;
};

// The first file the save opens or makes finds the folder gone: the share is remounted at the
// same path and the old folder, the run's current one, is dead (here: removed), as on a share
// whose server went away and came back.
int g_gone_errno = 0;
// The replacement calls below receive just the arguments of the call they stand in for, so the
// folder and the error reach them through these two globals.
fs::path g_gone_folder;
// Fires once for each time g_gone_errno is set. With EIO in it, the first call remounts the folder
// and reports EIO; the next finds 0 and goes through to the real call, which is what lets a second
// try succeed.
bool FolderGoesAway() {
  if (g_gone_errno == 0) {
    return false;
  }
  errno = 0;
  RemountAtTheSamePath(g_gone_folder);
  fs::remove_all(g_gone_folder.string() + ".old");
  // Errno is set last because the filesystem work above can change it. The same exchange disarms
  // the fault.
  errno = std::exchange(g_gone_errno, 0);
  return true;
}
// This and the two functions after it share one fault: whichever the save calls first fails with
// -1, and later calls pass through.
int GoneOpen(const char* path, int flags, mode_t mode) {
  return FolderGoesAway() ? -1 : RealSystemCalls().open(path, flags, mode);
}
int GoneOpenat(int folder_fd, const char* name, int flags, mode_t mode) {
  return FolderGoesAway() ? -1 : RealSystemCalls().openat(folder_fd, name, flags, mode);
}
int GoneMkstemp(char* path_template) {
  return FolderGoesAway() ? -1 : RealSystemCalls().mkstemp(path_template);
}

// Runs one save per case and expects the same end in each: the record written in the folder now at
// the path, the saved screen shown, and the process moved into that folder.
TEST_F(ShareGone, ASaveAfterARemountGoesToTheFolderAtThePath) {
  struct Case {
    const char* what;
    bool remount_before;  // remounted before "s"; otherwise during the save's first try
    int error_number;     // how the first try's call fails
  };
  const Case cases[] = {
      {"remounted before the save", true, 0},
      {"gone during the save: not connected", false, ENOTCONN},
      {"gone during the save: input/output error", false, EIO},
      {"gone during the save: stale handle", false, ESTALE},
      {"gone during the save: no such file", false, ENOENT},
  };
  const std::string saved = FormatRecordFile(EditedRecord());
  for (const Case& c : cases) {
    // Steps out, clears what the last case left, and enters again by path, which leads to the
    // newest folder. The first case leaves "class.old" behind, and a rename onto a folder that is
    // not empty fails, so it has to go before the next remount.
    fs::current_path(folder_.path);
    fs::remove_all(class_folder_.string() + ".old");
    fs::remove(class_folder_ / "ann.scr");
    fs::current_path(class_folder_);
    WriteBytes("ann.scr", kOriginal);
    RememberCurrentFolder();
    Loaded();
    // One key is enough: when the keys run out the menu stops, and RunResultsMenu returns.
    InstallHeadless({CharKey('s')});
    OpenLibrary();
    if (c.remount_before) {
      RemountAtTheSamePath(class_folder_);
    }
    SystemCalls calls = RealSystemCalls();
    calls.open = GoneOpen;
    calls.openat = GoneOpenat;
    calls.mkstemp = GoneMkstemp;
    g_gone_folder = class_folder_;
    // The 0 of the first case leaves the replaced calls passing straight through, since its
    // remount has already happened.
    g_gone_errno = c.error_number;
    {
      const ScopedSystemCalls swap(calls);
      RunResultsMenu(state_);
      // Waits inside the scope of the swap, so that no save thread is still running when the real
      // calls are put back.
      ASSERT_TRUE(SaveThreadsEnded()) << c.what;
    }
    EXPECT_EQ(ReadBytes(class_folder_ / "ann.scr"), saved)
        << c.what << ": saved in the folder at the path";

    EXPECT_EQ(ScreenText(1, 1, 9), Marker(19)) << c.what << ": " << RowText(kMessageRow);
    EXPECT_EQ(ReadBytes("ann.scr"), saved) << c.what << ": the run works in the new folder";
  }
}

// Here the fault does not clear, so trying again cannot help. The menu has to survive it, which
// kStopped shows: it was still waiting when the keys ran out. The reason takes 71 columns with its
// leading space; the 11 of "Not saved: " would make 82, over the row's 80.
TEST_F(ShareGone, WithNoFolderAtThePathTheSaveFailsOnceAndTheSessionStays) {
  InstallHeadless({CharKey('s')});
  OpenLibrary();
  SystemCalls calls = RealSystemCalls();
  // The share's server is gone: no file opens or is made any more.
  calls.open = [](const char*, int, mode_t) {
    errno = ENOTCONN;
    return -1;
  };
  calls.openat = [](int, const char*, int, mode_t) {
    errno = ENOTCONN;
    return -1;
  };
  calls.mkstemp = [](char*) {
    errno = ENOTCONN;
    return -1;
  };
  {
    const ScopedSystemCalls swap(calls);
    const std::optional<RunEnd> end = RunResultsMenu(state_);
    ASSERT_TRUE(SaveThreadsEnded());
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->kind, RunEndKind::kStopped);
  }
  // "Not saved: " would leave the reason's last word off: the reason alone says it whole.
  EXPECT_EQ(RowText(kMessageRow).substr(0, 71),
            R"( cannot open record file "ann.scr": Transport endpoint is not connected)");
  EXPECT_EQ(ReadBytes("ann.scr"), kOriginal);
}

// A frozen share: fsync of the record's new file blocks until the test lets it go on.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  // The flag, not the notification, is what lets a thread through, so an fsync that comes after
  // the opening does not block.
  bool open = false;
  bool reached = false;
};
Gate g_gate;

// Runs on the save's thread. The wait gives up the mutex while it blocks, so OpenGate can take it,
// and the inner block releases it before the real fsync.
int GatedFsync(int fd) {
  {
    std::unique_lock lock(g_gate.mutex);
    g_gate.reached = true;
    g_gate.changed.notify_all();
    g_gate.changed.wait(lock, [] { return g_gate.open; });
  }
  return RealSystemCalls().fsync(fd);
}

// The gate then stays open until FrozenShareCalls closes it. Call this before SaveThreadsEnded,
// which would otherwise wait out its 60 seconds on a blocked thread.
void OpenGate() {
  const std::lock_guard lock(g_gate.mutex);
  g_gate.open = true;
  g_gate.changed.notify_all();
}

// Closes the gate as well as building the calls, because the test before may have left it open.
SystemCalls FrozenShareCalls() {
  {
    const std::lock_guard lock(g_gate.mutex);
    g_gate.open = false;
    g_gate.reached = false;
  }
  SystemCalls calls = RealSystemCalls();
  calls.fsync = GatedFsync;
  return calls;
}

// Follows one blocked save through the menu: reported after the bound, not started twice by a
// second S, guarded against the first Q, and its result taken once the gate opens.
TEST_F(ShareGone, ASaveTheShareDoesNotAnswerIsReportedAndItsLateResultTaken) {
  setenv(kSaveWaitVariable, "0.2", 1);
  // Declared before the run and so destroyed after it: the program never outlives the replaced
  // calls.
  const ScopedSystemCalls swap(FrozenShareCalls());
  std::optional<RunEnd> end;
  HeadlessRun run(
      [this, &end] {
        OpenLibrary();
        end = RunResultsMenu(state_);
        return 0;
      },
      {CharKey('s')});
  // True means that the program is waiting for a key; once it has ended, the answer is false, as
  // the checks after a quit expect.
  ASSERT_TRUE(run.WaitUntilIdle());
  const auto line = [] { return RowText(kMessageRow).substr(1); };
  // The text is 79 characters long and follows one leading space, so with "0.2" in it the message
  // fills the row of 80 exactly.
  EXPECT_EQ(line().substr(0, 79),
            "Not saved yet: the share did not answer in 0.2 s; the record is still on screen");
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(2)) << "the menu bar is back: the session goes on";
  // The save is held at the fsync of its new file, before that file takes the record's place, so
  // the old bytes are still there.
  EXPECT_EQ(ReadBytes("ann.scr"), kOriginal);

  run.Feed({CharKey('s')});
  ASSERT_TRUE(run.WaitUntilIdle());
  // Searching backwards from position 0 can match at the start alone, which makes this a test of
  // the line's prefix.
  EXPECT_EQ(line().rfind(kSaveStillOutLine, 0), 0u) << line();
  run.Feed({CharKey('q')});
  ASSERT_TRUE(run.WaitUntilIdle()) << "the first q does not quit under a save still out";
  EXPECT_EQ(line().rfind(kQuitWithSaveOutLine, 0), 0u) << line();
  run.Feed({CharKey('x')});
  ASSERT_TRUE(run.WaitUntilIdle());

  // No key is fed from here to the checks: the waiting menu has to pick up the late result by
  // itself.
  OpenGate();
  ASSERT_TRUE(SaveThreadsEnded());
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ReadBytes("ann.scr"), FormatRecordFile(EditedRecord()));
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(19)) << "the late save went through";
  EXPECT_EQ(line().rfind(kLateSavedLine, 0), 0u) << line();
  // Reads the file afresh and compares it with the state the run now holds; had that state stayed
  // at the first load, the next S would be taken for a change made by someone else.
  RecordAsLoaded now;
  ASSERT_TRUE(ReadRecordAsItStands("", "ann", now).ok);
  EXPECT_TRUE(SameAsLoaded(state_.loaded, now))
      << "the next save compares with the file the late save wrote";

  run.Feed({CharKey('q')});
  EXPECT_FALSE(run.WaitUntilIdle()) << "with the save answered, q quits at once";
  run.Finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
}

// The gate stays shut through both keys, so the hand-over happens while the save is blocked. Upper
// and lower case are mixed on purpose: Q followed by q counts as the second press.
TEST_F(ShareGone, QuittingUnderASaveStillOutNeedsTheSecondQ) {
  setenv(kSaveWaitVariable, "0.1", 1);
  const ScopedSystemCalls swap(FrozenShareCalls());
  std::optional<RunEnd> end;
  HeadlessRun run(
      [this, &end] {
        OpenLibrary();
        end = RunResultsMenu(state_);
        return 0;
      },
      {CharKey('s')});
  ASSERT_TRUE(run.WaitUntilIdle());
  run.Feed({CharKey('Q')});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(RowText(kMessageRow).substr(1).rfind(kQuitWithSaveOutLine, 0), 0u);
  run.Feed({CharKey('q')});
  EXPECT_FALSE(run.WaitUntilIdle());
  run.Finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(10));
  EXPECT_TRUE(BackgroundSaveOut(state_.save)) << "its fate is unknown to the run";
  // What the exec would end is let go here, so that the thread ends with the test.
  OpenGate();
  ASSERT_TRUE(SaveThreadsEnded());
}

TEST_F(ShareGone, AStopUnderASaveStillOutSaysItsFateIsUnknown) {
  setenv(kSaveWaitVariable, "0.1", 1);
  GradeRecord record = EditedRecord();
  // Fields 2 to 5 are the four weights; 25 in each makes 100.
  for (int field = 2; field <= 5; ++field) {
    record.value[static_cast<size_t>(field)] = "25";
  }
  WriteBytes("ann.scr", FormatRecordFile(record));
  WriteBytes("drive.bas", "\"\"\r\n");
  const ScopedSystemCalls swap(FrozenShareCalls());
  std::optional<RunEnd> end;
  HeadlessRun run([&end] {
    end = RunMarkbook("ann");
    return 0;
  });
  ASSERT_TRUE(run.WaitUntilIdle());
  // The first three keys bring the run through the form to its results menu; the last S starts the
  // save that blocks.
  run.Feed({CharKey(' '), CharKey('s'), ExtendedKey(scan::kF10), CharKey('s')});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(RowText(kMessageRow).substr(1).rfind("Not saved yet: the share did not answer", 0), 0u)
      << RowText(kMessageRow);
  // Ends the run without a quit key, hence kStopped. The gate is still shut, so the run cannot
  // know the outcome and has to say so in the message it returns.
  run.Finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kStopped);
  EXPECT_EQ(end->message,
            R"(the share had not answered the last save of "ann.scr": whether it was saved is )"
            "not known");
  OpenGate();
  ASSERT_TRUE(SaveThreadsEnded());
}

// The whole run: its claim taken in the folder before the remount, S after it saves in the
// folder at the path, the claim adopted again there, and given up there at the end.
TEST_F(ShareGone, MarkbookSavesAfterARemountWithItsClaimAdoptedAgain) {
  GradeRecord record = EditedRecord();
  for (int field = 2; field <= 5; ++field) {
    record.value[static_cast<size_t>(field)] = "25";
  }
  WriteBytes("ann.scr", FormatRecordFile(record));
  WriteBytes("drive.bas", "\"\"\r\n");
  std::optional<RunEnd> end;
  HeadlessRun run([&end] {
    end = RunMarkbook("ann");
    return 0;
  });
  ASSERT_TRUE(run.WaitUntilIdle());
  // The two nines typed in the form replace the 85 of field 6, which the loaded record is checked
  // for below.
  run.Feed({CharKey(' '), CharKey('s'), CharKey('9'), CharKey('9'), ExtendedKey(scan::kF10)});
  ASSERT_TRUE(run.WaitUntilIdle());
  // Counts the names that begin with a dot, looking the folder up by path each time, so after the
  // remount it counts in the new folder.
  const auto claims = [this] {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(class_folder_)) {
      count += entry.path().filename().string().starts_with(".") ? 1 : 0;
    }
    return count;
  };
  ASSERT_EQ(claims(), 1) << "the run's claim beside the record";
  RemountAtTheSamePath(class_folder_);
  // With the old folder removed, the run's current folder is dead and the save can succeed only
  // through the path.
  fs::remove_all(class_folder_.string() + ".old");
  run.Feed({CharKey('s')});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ScreenText(1, 1, 9), Marker(19)) << RowText(kMessageRow);
  GradeRecord saved;
  // Appending an empty name gives the path its closing slash, which is needed because the folder
  // is passed as a prefix of the file name.
  ASSERT_TRUE(LoadRecord((class_folder_ / "").string(), "ann", saved).ok);
  EXPECT_EQ(saved.value[6], "99");
  run.Feed({CharKey('q')});
  EXPECT_FALSE(run.WaitUntilIdle());
  run.Finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, RunEndKind::kHandOver);
  EXPECT_EQ(claims(), 0) << "the claim adopted again is given up in the new folder";
}

// A plain number of seconds is taken, fractions and 0 included: "0.25" gives 250 ms. Text, a
// trailing unit, a negative number, nan or a value as large as 1e9 falls back to 15000 ms, the
// same as when the variable is unset.
TEST(SaveWaitTest, TheVariableSetsTheBoundInSeconds) {
  struct Case {
    const char* value;  // nullptr: unset
    long long want_ms;
  };
  const Case cases[] = {{nullptr, 15000}, {"", 15000},   {"2", 2000},   {"0.25", 250},
                        {"0", 0},         {"x", 15000},  {"-1", 15000}, {"1e9", 15000},
                        {"3s", 15000},    {"nan", 15000}};
  for (const Case& c : cases) {
    if (c.value == nullptr) {
      unsetenv(kSaveWaitVariable);
    } else {
      setenv(kSaveWaitVariable, c.value, 1);
    }
    EXPECT_EQ(SaveWait().count(), c.want_ms) << (c.value ? c.value : "unset");
  }
  // This test has no fixture to clean up after it, so it removes the variable itself.
  unsetenv(kSaveWaitVariable);
  EXPECT_EQ(SaveNotAnsweredLine(std::chrono::milliseconds(15000)),
            "Not saved yet: the share did not answer in 15 s; the record is still on screen");
}

}  // namespace
}  // namespace mb
