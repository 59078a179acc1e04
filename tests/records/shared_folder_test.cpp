// A class folder that teachers A and B and their colleague C share (one group, three users):
// what one of them plants in it must not turn the others' saves, history or locks against them.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // F_OFD_SETLK
#endif
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/system/system_calls.h"
#include "records/record_as_loaded.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "records/record_history.h"
#include "records/record_save.h"
#include "support/counting_calls.h"
#include "support/file_bytes.h"
#include "support/shared_class_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using test::kColleagueC;
using test::kTeacherA;
using test::kTeacherB;
using test::ReadBytes;

std::string RecordBytes(const std::string& first_value) {
  GradeRecord record;
  record.value[1] = first_value;
  return FormatRecordFile(record);
}

GradeRecord Record(const std::string& first_value) {
  GradeRecord record;
  record.value[1] = first_value;
  return record;
}

// The record file's bytes as they stand, as a load for editing keeps them.
RecordAsLoaded AsItStands(const std::string& record_name) {
  RecordAsLoaded loaded;
  ReadRecordAsItStands("records/", record_name, loaded);
  return loaded;
}

// Claims, loads and saves the record as markbook does, then gives the claim up; says what
// happened in one line.
std::string EditAndSave(const std::string& record_name, const std::string& new_value) {
  RecordLock lock;
  const FileStatus claimed = ClaimRecord("records/", record_name, "markbook", lock);
  if (!claimed.ok) {
    return "not claimed: " + claimed.message;
  }
  RecordAsLoaded loaded = AsItStands(record_name);
  const SaveResult saved =
      SaveLoadedRecord("records/", record_name, Record(new_value), loaded, false);
  ReleaseRecordLock(lock);
  if (saved.outcome != SaveOutcome::kSaved) {
    return "not saved: " + saved.reason;
  }
  return saved.history_note.empty() ? "saved" : "saved, " + saved.history_note;
}

std::string ClaimOutcome(const std::string& record_name) {
  RecordLock lock;
  const FileStatus claimed = ClaimRecord("records/", record_name, "markbook", lock);
  ReleaseRecordLock(lock);
  return claimed.ok ? "taken" : "refused: " + claimed.message;
}

// The names the history folder holds that are not hidden (temporaries and locks are).
std::set<std::string> HistoryNames() {
  std::set<std::string> names;
  if (fs::is_directory(fs::symlink_status("records/history"))) {
    for (const auto& entry : fs::directory_iterator("records/history")) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with('.')) {
        names.insert(name);
      }
    }
  }
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

gid_t GroupOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_gid;
}

// The claim a teacher's program holds in a Background child, one child per process.
RecordLock g_claim;

std::string ClaimInChild() {
  const FileStatus claimed = ClaimRecord("records/", "ann", "markbook", g_claim);
  return claimed.ok ? std::string("taken") : "refused: " + claimed.message;
}

std::string Nothing() {
  return {};
}

using SharedFolder = test::SharedClassFolder;

// C makes a record a link to another class's record that only A may write: A's save writes
// nothing there, and no copy of that record lands in this class's history. A link to a record
// of this class is saved through, the link kept.
TEST_F(SharedFolder, ARecordLinkedOutOfTheClassIsNeitherWrittenNorCopied) {
  const std::string other_before = ReadBytes(OtherRecord());
  Plant(kTeacherA, "records/ann.scr", RecordBytes("ann"), 0664);
  As(kColleagueC, [&] {
    symlink(OtherRecord().c_str(), "records/x.scr");
    symlink("ann.scr", "records/alias.scr");
    return std::string();
  });
  const std::string outcome = As(kTeacherA, [] { return EditAndSave("x", "overwritten"); });
  EXPECT_NE(outcome.find("links out of the class"), std::string::npos) << outcome;
  EXPECT_EQ(ReadBytes(OtherRecord()), other_before);
  EXPECT_TRUE(HistoryNames().empty());

  EXPECT_EQ(As(kTeacherA, [] { return EditAndSave("alias", "through the link"); }), "saved");
  EXPECT_TRUE(fs::is_symlink("records/alias.scr"));
  EXPECT_EQ(ReadBytes("records/ann.scr"), RecordBytes("through the link"));
}

// C makes history/ a link to another class's record folder: A's save keeps no history there
// (and says why), and that class gains no file.
TEST_F(SharedFolder, AHistoryFolderLinkedOutOfTheClassTakesNothing) {
  Plant(kTeacherA, "records/ann.scr", RecordBytes("ann"), 0664);
  As(kColleagueC, [&] {
    symlink((other_ + "/records").c_str(), "records/history");
    return std::string();
  });
  const std::string outcome = As(kTeacherA, [] { return EditAndSave("ann", "new"); });
  EXPECT_TRUE(outcome.starts_with("saved, ")) << outcome;
  EXPECT_NE(outcome.find("a link is on its path"), std::string::npos) << outcome;
  std::set<std::string> other_names;
  for (const auto& entry : fs::directory_iterator(other_ + "/records")) {
    other_names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(other_names, std::set<std::string>{"y.scr"});
}

// Two names of one file, a hard link or a symbolic link, are one student: while A edits one
// name, B's claim of the other is refused.
TEST_F(SharedFolder, TwoNamesOfOneFileAreOneStudent) {
  Plant(kColleagueC, "records/ann.scr", RecordBytes("ann"), 0664);
  As(kColleagueC, [] {
    link("records/ann.scr", "records/bob.scr");
    symlink("ann.scr", "records/cy.scr");
    return std::string();
  });
  test::Background editor(kTeacherA, class_, ClaimInChild, Nothing);
  ASSERT_EQ(editor.started(), "taken");
  for (const char* other_name : {"bob", "cy"}) {
    const std::string outcome = As(kTeacherB, [&] { return ClaimOutcome(other_name); });
    EXPECT_TRUE(outcome.starts_with("refused: ")) << other_name << ": " << outcome;
    EXPECT_NE(outcome.find("in use by"), std::string::npos) << other_name << ": " << outcome;
  }
}

// C removes A's lock file while A edits, then puts a file of his own in its place: B is still
// kept out, A's save is refused with the reason, and A's quitting leaves C's file alone.
TEST_F(SharedFolder, ALockFileRemovedOrReplacedWhileHeldStopsTheSave) {
  Plant(kTeacherA, "records/ann.scr", RecordBytes("ann"), 0664);
  test::Background editor(kTeacherA, class_, ClaimInChild, [] {
    RecordAsLoaded loaded = AsItStands("ann");
    const SaveResult saved = SaveLoadedRecord("records/", "ann", Record("A's"), loaded, false);
    ReleaseRecordLock(g_claim);
    return saved.outcome == SaveOutcome::kSaved ? std::string("saved") : saved.reason;
  });
  ASSERT_EQ(editor.started(), "taken");
  As(kColleagueC, [] {
    unlink("records/.ann.scr.lock");
    return std::string();
  });
  const std::string second = As(kTeacherB, [] { return ClaimOutcome("ann"); });
  EXPECT_TRUE(second.starts_with("refused: ")) << second;
  Plant(kColleagueC, "records/.ann.scr.lock", "C's own file\n", 0664);
  const std::string saved = editor.Finish();
  EXPECT_NE(saved.find("its lock file now names another run"), std::string::npos) << saved;
  EXPECT_EQ(ReadBytes("records/ann.scr"), RecordBytes("ann"));
  EXPECT_EQ(ReadBytes("records/.ann.scr.lock"), "C's own file\n");
}

// A lock file A may not open at all (C made it, mode 000) is no reason to lock without one: a
// save by rename would drop that lock and let B in beside A.
TEST_F(SharedFolder, ALockFileNobodyMayOpenIsNeverDoneWithout) {
  Plant(kTeacherA, "records/ann.scr", RecordBytes("ann"), 0664);
  Plant(kColleagueC, "records/.ann.scr.lock", "", 0);
  test::Background editor(
      kTeacherA, class_,
      [] {
        const std::string claimed = ClaimInChild();
        if (claimed != "taken") {
          return claimed;
        }
        RecordAsLoaded loaded = AsItStands("ann");
        const SaveResult saved = SaveLoadedRecord("records/", "ann", Record("A's"), loaded, false);
        return std::string(saved.outcome == SaveOutcome::kSaved ? "taken, saved" : "taken");
      },
      Nothing);
  const std::string second = As(kTeacherB, [] { return ClaimOutcome("ann"); });
  const bool two_editors = editor.started().starts_with("taken") && second == "taken";
  EXPECT_FALSE(two_editors) << "A: " << editor.started() << "; B: " << second;
  EXPECT_NE(editor.started().find("lock file"), std::string::npos) << editor.started();
}

// History copies killed half-way are never left under a version's name: each kept version is
// the record whole.
TEST_F(SharedFolder, AHistoryCopyKilledHalfWayLeavesNoPartVersion) {
  const std::string bytes = RecordBytes(std::string(5000, 'm'));
  Plant(kTeacherA, "records/ann.scr", bytes, 0664);
  const std::string bad = As(kTeacherA, [&] {
    std::string found;
    for (int at = 1; at < 200; ++at) {
      const pid_t child = fork();
      if (child == 0) {
        const test::ScopedCallCountdown countdown(at, test::CountdownAction::kKill);
        KeepRecordHistory("records/", "ann");
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      for (const std::string& name : HistoryNames()) {
        if (ReadBytes("records/history/" + name) != bytes) {
          found += " " + name + " (killed at call " + std::to_string(at) + ")";
          unlink(("records/history/" + name).c_str());
        }
      }
      if (WIFEXITED(status)) {
        break;  // the copy finished before that call
      }
      // The next run's claim clears what the killed copy left.
      EXPECT_EQ(ClaimOutcome("ann"), "taken");
    }
    return found;
  });
  EXPECT_EQ(bad, "") << "versions that are not the record whole";
  EXPECT_FALSE(HistoryNames().empty());
  for (const auto& entry : fs::directory_iterator("records/history")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << entry.path();
  }
}

// A history copy may be read by exactly those who may read the record (its mode, group and
// ACL), whatever the saver's umask; the history folder is made like the records folder (2775 and
// the class's group), so that every teacher's saves keep history.
TEST_F(SharedFolder, HistoryCopiesAndTheirFolderTakeTheRecordsModeGroupAndAcl) {
  Plant(kTeacherA, "records/private.scr", RecordBytes("A only"), 0600);
  Plant(kTeacherB, "records/shared.scr", RecordBytes("all of the class"), 0664);
  Plant(kColleagueC, "records/cy.scr", RecordBytes("C's"), 0664);
  Plant(kTeacherA, "records/acl.scr", RecordBytes("A and B"), 0640);
  ASSERT_EQ(std::system("setfacl -m u:61002:rw records/acl.scr"), 0);

  EXPECT_EQ(As(
                kTeacherA, [] { return EditAndSave("private", "A only, later"); }, 022),
            "saved");
  EXPECT_EQ(ModeOf("records/history"), 02775u);
  EXPECT_EQ(GroupOf("records/history"), test::kClassGroup);
  EXPECT_EQ(As(
                kTeacherB, [] { return EditAndSave("shared", "later"); }, 077),
            "saved");
  EXPECT_EQ(As(
                kColleagueC, [] { return EditAndSave("cy", "later"); }, 022),
            "saved");
  EXPECT_EQ(As(
                kTeacherA, [] { return EditAndSave("acl", "later"); }, 077),
            "saved");

  const auto version_of = [](const std::string& record_name) {
    std::vector<RecordVersion> versions;
    EXPECT_TRUE(ListRecordVersions("records/", record_name, versions).ok);
    return versions.size() == 1 ? VersionFileName(versions[0]) : std::string("(none)");
  };
  EXPECT_EQ(ModeOf(version_of("private")), 0600u);
  EXPECT_EQ(ModeOf(version_of("shared")), 0664u);
  EXPECT_EQ(GroupOf(version_of("shared")), test::kClassGroup);
  EXPECT_EQ(ModeOf(version_of("cy")), 0664u);
  char acl_record[256];
  char acl_copy[256];
  const ssize_t record_size =
      getxattr("records/acl.scr", "system.posix_acl_access", acl_record, sizeof acl_record);
  const ssize_t copy_size =
      getxattr(version_of("acl").c_str(), "system.posix_acl_access", acl_copy, sizeof acl_copy);
  ASSERT_GT(record_size, 0);
  ASSERT_EQ(copy_size, record_size);
  EXPECT_EQ(std::string(acl_copy, copy_size), std::string(acl_record, record_size));
}

// A lock file this user may only read (the record is 644 and another teacher's) is locked for
// reading: it still names its holder, and a killed holder's lock is taken over.
TEST_F(SharedFolder, ALockFileThisUserMayOnlyReadNamesItsHolderAndIsTakenOver) {
  Plant(kTeacherA, "records/ann.scr", RecordBytes("ann"), 0644);
  test::Background editor(kTeacherA, class_, ClaimInChild, Nothing);
  ASSERT_EQ(editor.started(), "taken");
  ASSERT_EQ(ModeOf("records/.ann.scr.lock") & 0022, 0u) << "B may only read the lock file";
  // A's user has no name in the password file here, so the claim names its number.
  const std::string holder = "markbook of uid" + std::to_string(kTeacherA.uid) + " (process " +
                             std::to_string(editor.pid());
  const std::string held =
      As(kTeacherB, [] { return RecordEditor("records/", "ann") + " | " + ClaimOutcome("ann"); });
  EXPECT_TRUE(held.starts_with(holder)) << held;
  EXPECT_NE(held.find("| refused: record file \"records/ann.scr\" is in use by " + holder),
            std::string::npos)
      << held;
  editor.Kill();
  EXPECT_EQ(As(kTeacherB, [] { return ClaimOutcome("ann"); }), "taken");
}

// The take-over replayed in the worst order: the taker opens the lock file, its holder removes it
// as it quits, a third run makes a new one and locks it, and only then does the taker lock the
// file it opened. That lock is on a file nobody can find: the taker must see it and stay out.
TEST_F(SharedFolder, ATakerWhoseLockFileVanishedUnderItStaysOut) {
  static RecordLock holder;
  static RecordLock third;
  ASSERT_TRUE(ClaimRecord("records/", "new", "roster", holder).ok);
  static bool replayed = false;
  replayed = false;
  SystemCalls calls = RealSystemCalls();
  calls.lock = [](int fd, int command, struct flock* region) {
    if (!replayed && command == F_OFD_SETLK) {
      replayed = true;
      ReleaseRecordLock(holder);
      EXPECT_TRUE(ClaimRecord("records/", "new", "roster", third).ok);
    }
    return RealSystemCalls().lock(fd, command, region);
  };
  RecordLock taker;
  FileStatus claimed;
  {
    const ScopedSystemCalls swap(calls);
    claimed = ClaimRecord("records/", "new", "markbook", taker);
  }
  EXPECT_TRUE(replayed);
  EXPECT_FALSE(claimed.ok) << "two holders of one record";
  ReleaseRecordLock(taker);
  ReleaseRecordLock(third);
}

// A lock file's fields are written by whoever holds the lock: none of its bytes may reach the
// terminal as an escape sequence through the message that names the holder.
TEST_F(SharedFolder, ALockFilesFieldsReachNoTerminalRaw) {
  Plant(kTeacherA, "records/ann.scr", RecordBytes("ann"), 0664);
  Plant(kColleagueC, "records/.ann.scr.lock", "\x1b[2Jmark\x07 12\x1b]0;x\x07 lab\x1b[31m\n", 0664);
  test::Background planted(
      kColleagueC, class_,
      [] {
        const int fd = open("records/.ann.scr.lock", O_RDWR);
        struct flock region {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;
        return fd >= 0 && fcntl(fd, F_OFD_SETLK, &region) == 0 ? std::string("locked")
                                                               : std::string("not locked");
      },
      Nothing);
  ASSERT_EQ(planted.started(), "locked");
  const std::string refused = As(kTeacherA, [] { return ClaimOutcome("ann"); });
  EXPECT_TRUE(refused.starts_with("refused: ")) << refused;
  for (const char c : refused) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << "control byte " << int{byte} << " in: " << refused;
  }
}

}  // namespace
}  // namespace mb
