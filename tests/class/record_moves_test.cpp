/*
 * Checks the moves of a student's record: restoring a kept version, removing, recovering and
 * renaming, each together with the history kept under the record's name. A typical test writes a
 * file, keeps it with KeepRecordHistory, writes it again, makes the move, and then compares the
 * current file with the kept versions. The fixture turns short texts into whole records and back,
 * so the expectations stay readable. Inode numbers show whether a file was moved or copied.
 */
#include "class/record_moves.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "class/class_listing.h"
#include "class/student_versions.h"
#include "platform/system/record_lock.h"
#include "support/failing_calls.h"
#include "support/fixed_clock.h"
#include "support/kept_versions.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// Nanoseconds since the Unix epoch. The test with the failing linkat depends on the time of day,
// since it looks for 120000 in a version's name.
constexpr int64_t kNoon = 1'709'208'000'000'000'000;  // 2024-02-29 12:00 UTC

class RecordMovesTest : public test::InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    fs::create_directories("records");
  }

  // Records hold a whole record whose first value is the text a test names them by: only a
  // whole record is ever restored.
  static std::string Whole(std::string_view text) {
    GradeRecord record;
    record.value[1] = std::string(text);
    return FormatRecordFile(record);
  }
  // A whole record parses into kFieldCount values and is named by field 1. Other bytes come back
  // as they are, so a damaged file shows up in the failed comparison.
  static std::string TextOf(const std::string& bytes) {
    GradeRecord record;
    return ParseRecordItems(bytes, record) == kFieldCount ? record.value[1] : bytes;
  }
  // Hides the base fixture's method of the same name, so a plain text given here is stored as a
  // whole record; ReadFile below undoes it.
  static void WriteFile(const std::string& name, std::string_view text) {
    InClassFolder::WriteFile(name, Whole(text));
  }
  static std::string ReadFile(const std::string& name) {
    return TextOf(InClassFolder::ReadFile(name));
  }
  // The texts of a record's kept versions, in the order KeptVersionBytes gives them; the tests
  // expect the newest first.
  static std::vector<std::string> Kept(std::string_view record_name) {
    std::vector<std::string> texts;
    for (const std::string& bytes : test::KeptVersionBytes("records/", record_name)) {
      texts.push_back(TextOf(bytes));
    }
    return texts;
  }

  // ASSERT macros cannot be used in a method that returns a value, so a failed stat is only
  // recorded, and the zeroed info then gives inode 0.
  static ino_t Inode(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
  }
};

TEST_F(RecordMovesTest, RestoringKeepsTheCurrentVersionInTurn) {
  WriteFile("records/ann.scr", "old");
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteFile("records/ann.scr", "new");
  std::vector<RecordVersion> versions;
  ASSERT_TRUE(ListRecordVersions("records/", "ann", versions).ok);
  ASSERT_EQ(versions.size(), 1u);

  ASSERT_TRUE(RestoreVersion("records/", "ann", versions[0]).ok);
  EXPECT_EQ(ReadFile("records/ann.scr"), "old");
  // The restore first kept "new", and "old" stays in the history although it is also the current
  // file again.
  EXPECT_EQ(Kept("ann"), (std::vector<std::string>{"new", "old"}));
}

TEST_F(RecordMovesTest, RestoringTheOldestVersionSurvivesItsOwnDrop) {
  // The clock stands still, yet every copy must become a version of its own: when the time does
  // not move on, the next version takes the next nanosecond.
  const test::ScopedFixedClock clock(kNoon);
  // Fills the history to its limit, so that one more version pushes out the oldest, v1.
  for (size_t i = 1; i <= kMaxVersionsPerRecord; ++i) {
    WriteFile("records/ann.scr", "v" + std::to_string(i));
    ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  }
  WriteFile("records/ann.scr", "current");
  std::vector<RecordVersion> versions;
  ASSERT_TRUE(ListRecordVersions("records/", "ann", versions).ok);
  ASSERT_EQ(versions.size(), kMaxVersionsPerRecord);
  // Keeping "current" drops v1, the very version being restored: it was read first.
  ASSERT_TRUE(RestoreVersion("records/", "ann", versions.back()).ok);
  EXPECT_EQ(ReadFile("records/ann.scr"), "v1");
  EXPECT_EQ(Kept("ann").front(), "current");
}

TEST_F(RecordMovesTest, ARestoreThatCannotKeepTheCurrentFileChangesNothing) {
  WriteFile("records/ann.scr", "old");
  {
    // This clock must end with the block, before the second one starts; "old" is kept at noon
    // exactly.
    const test::ScopedFixedClock clock(kNoon);
    ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  }
  WriteFile("records/ann.scr", "new");
  std::vector<RecordVersion> versions;
  ASSERT_TRUE(ListRecordVersions("records/", "ann", versions).ok);
  // The copy of "new" would be the next nanosecond's version; creating it fails.
  const test::ScopedCallFault fault("linkat", ENOSPC, "120000.000000001Z");
  // Noon is already taken by "old", so the copy of "new" gets the name ending in 000000001Z, the
  // one the fault waits for.
  const test::ScopedFixedClock clock(kNoon);
  const FileStatus restored = RestoreVersion("records/", "ann", versions[0]);
  EXPECT_FALSE(restored.ok);
  EXPECT_NE(restored.message.find("nothing restored"), std::string::npos) << restored.message;
  EXPECT_EQ(ReadFile("records/ann.scr"), "new");
}

TEST_F(RecordMovesTest, RemoveAndRecoverGiveBackTheSameFile) {
  WriteFile("records/ann.scr", "older");
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteFile("records/ann.scr", "marks");
  // Noted before the removal, to show at the end that the file itself came back and not a copy
  // with the same bytes.
  const ino_t inode = Inode("records/ann.scr");
  ASSERT_TRUE(RemoveStudent("records/", "ann").ok);
  EXPECT_FALSE(fs::exists("records/ann.scr"));
  EXPECT_TRUE(ListClass("records/").entries.empty());

  std::vector<StudentVersion> removed;
  ASSERT_TRUE(ListRemovedStudents("records/", removed).ok);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].entry.record_name, "ann");
  EXPECT_EQ(ReadFile(VersionFileName(removed[0].version)), "marks");  // the newest version

  // A new "ann" made meanwhile is never replaced.
  WriteFile("records/ann.scr", "other");
  // The refusal must also leave the removed version where it is, since the recovery further down
  // still needs it.
  EXPECT_FALSE(RecoverStudent("records/", "ann").ok);
  EXPECT_EQ(ReadFile("records/ann.scr"), "other");
  fs::remove("records/ann.scr");

  // Recovery takes the newest version out of the history again, so "marks" is no longer among the
  // kept ones and ann stops counting as removed.
  ASSERT_TRUE(RecoverStudent("records/", "ann").ok);
  EXPECT_EQ(ReadFile("records/ann.scr"), "marks");
  EXPECT_EQ(Inode("records/ann.scr"), inode);
  ASSERT_TRUE(ListRemovedStudents("records/", removed).ok);
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(Kept("ann"), (std::vector<std::string>{"older"}));  // as before the removal
}

TEST_F(RecordMovesTest, RenameTakesTheHistoryAlong) {
  WriteFile("records/ann.scr", "old");
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  WriteFile("records/ann.scr", "new");
  const ino_t inode = Inode("records/ann.scr");

  // The versions must move with the file: one left under ann, with no ann.scr beside it, would
  // make ann look like a removed student.
  ASSERT_TRUE(RenameStudent("records/", "ann", "anna").ok);
  EXPECT_FALSE(fs::exists("records/ann.scr"));
  EXPECT_EQ(ReadFile("records/anna.scr"), "new");
  EXPECT_EQ(Inode("records/anna.scr"), inode);
  EXPECT_EQ(Kept("anna"), (std::vector<std::string>{"old"}));
  EXPECT_TRUE(Kept("ann").empty());
  std::vector<StudentVersion> removed;
  ASSERT_TRUE(ListRemovedStudents("records/", removed).ok);
  EXPECT_TRUE(removed.empty());  // nothing left behind looks removed
}

TEST_F(RecordMovesTest, RenameRefusesWhatWouldLoseOrMixRecords) {
  WriteFile("records/ann.scr", "ann");
  WriteFile("records/bob.scr", "bob");
  WriteFile("records/cy.scr", "cy");
  // cy now has a history but no file. A rename to cy would mix ann's record with those versions.
  ASSERT_TRUE(RemoveStudent("records/", "cy").ok);
  struct Case {
    const char* what;
    const char* new_name;
    const char* message;
  };
  const Case cases[] = {
      {"an existing student", "bob", "already exists"},
      {"a removed student's name", "cy", "removed student"},
      {"an option-like name", "-ann", "not a valid record name"},
      {"a name with a dot", "a.b", "not a valid record name"},
      {"the defaults' name", "class.defaults", "not a valid record name"},
  };
  // All cases share the same ann.scr, so it is checked after each one: a rename that went through
  // would spoil the cases after it.
  for (const Case& c : cases) {
    const FileStatus renamed = RenameStudent("records/", "ann", c.new_name);
    EXPECT_FALSE(renamed.ok) << c.what;
    EXPECT_NE(renamed.message.find(c.message), std::string::npos)
        << c.what << ": " << renamed.message;
    EXPECT_EQ(ReadFile("records/ann.scr"), "ann") << c.what;
  }
  EXPECT_EQ(ReadFile("records/bob.scr"), "bob");
}

TEST_F(RecordMovesTest, NoMoveTouchesAStudentBeingEdited) {
  WriteFile("records/ann.scr", "marks");
  ASSERT_TRUE(KeepRecordHistory("records/", "ann").ok);
  std::vector<RecordVersion> versions;
  ASSERT_TRUE(ListRecordVersions("records/", "ann", versions).ok);
  ASSERT_EQ(versions.size(), 1u);
  // An editor holds ann, as markbook does for its whole run.
  RecordLock editor;
  std::string holder;
  FileError error;
  // The lock goes by the record file's path, and the holder's name given here turns up in the
  // messages of the refused moves.
  ASSERT_EQ(TakeRecordLock("records/ann.scr", "markbook", editor, holder, error),
            LockOutcome::kTaken);

  struct Case {
    const char* what;
    FileStatus status;
  };
  // The three moves run here, in the order written, while the lock is held; the loop below only
  // looks at their results.
  const Case cases[] = {
      {"restore", RestoreVersion("records/", "ann", versions[0])},
      {"rename", RenameStudent("records/", "ann", "ann-lee")},
      {"remove", RemoveStudent("records/", "ann")},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.status.ok) << c.what;
    EXPECT_NE(c.status.message.find("is in use by markbook"), std::string::npos)
        << c.what << ": " << c.status.message;
  }
  EXPECT_EQ(ReadFile("records/ann.scr"), "marks");
  EXPECT_FALSE(fs::exists("records/ann-lee.scr"));
  // Still one version: a restore that copied the current file before finding the lock would have
  // left two.
  EXPECT_EQ(Kept("ann").size(), 1u);

  ReleaseRecordLock(editor);
  EXPECT_TRUE(RemoveStudent("records/", "ann").ok) << "free again once the editor is gone";
}

}  // namespace
}  // namespace mb
