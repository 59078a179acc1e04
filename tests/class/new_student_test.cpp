/*
 * Checks how CreateStudentRecord makes a student's file: what the fresh record holds, when a name
 * or folder is refused, and that an interrupted creation leaves no partial record. The tests use
 * relative paths inside the folder their fixture gives them, and compare the bytes on disk with
 * what FormatRecordFile yields for the expected values. The last test creates records in forked
 * children, so that a kill or a resource limit strikes the child and not the test program.
 */
#include "class/new_student.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "records/record_history.h"
#include "support/counting_calls.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

class NewStudentTest : public test::InClassFolder {};

TEST_F(NewStudentTest, CreatesAFreshRecordWithTheNameInFieldOne) {
  std::filesystem::create_directories("records");
  ASSERT_TRUE(CreateStudentRecord("records/", "ann", "Lee, Ann").ok);
  ASSERT_TRUE(CreateStudentRecord("records/", "bob", "").ok);

  GradeRecord ann;
  ann.value[1] = "Lee, Ann";
  EXPECT_EQ(ReadFile("records/ann.scr"), FormatRecordFile(ann));
  // An empty name gives the very bytes of a default GradeRecord.
  EXPECT_EQ(ReadFile("records/bob.scr"), FormatRecordFile(GradeRecord{}));
  GradeRecord loaded;
  ASSERT_TRUE(LoadRecord("records/", "ann", loaded).ok);
  EXPECT_EQ(loaded.value[1], "Lee, Ann");
  // Values are indexed by field number, so the loop includes kFieldCount itself; field 1 holds the
  // name.
  for (int field = 2; field <= kFieldCount; ++field) {
    EXPECT_EQ(loaded.value[static_cast<size_t>(field)], "") << "field " << field;
  }
}

TEST_F(NewStudentTest, NeverReplacesAnExistingFile) {
  const std::string marks = "\"Kept, Kay\",\"85\"\r\n";
  WriteFile("records/kay.scr", marks);
  std::filesystem::create_symlink("nowhere.scr", "records/link.scr");

  EXPECT_TRUE(RecordFileExists("records/", "kay"));
  // The link's target does not exist, so a check that follows links would call this name free.
  EXPECT_TRUE(RecordFileExists("records/", "link"));
  EXPECT_FALSE(RecordFileExists("records/", "new"));

  const FileStatus again = CreateStudentRecord("records/", "kay", "Other");
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.message.find("already exists"), std::string::npos) << again.message;
  EXPECT_EQ(ReadFile("records/kay.scr"), marks);

  // A dangling link is not followed to create its target.
  EXPECT_FALSE(CreateStudentRecord("records/", "link", "").ok);
  EXPECT_FALSE(std::filesystem::exists("records/nowhere.scr"));
}

TEST_F(NewStudentTest, RefusesBadNamesAndMissingFoldersWithoutCreatingAnything) {
  std::filesystem::create_directories("records");
  const FileStatus bad = CreateStudentRecord("records/", "../escape", "");
  EXPECT_FALSE(bad.ok);
  // "records/" joined with "../escape" would land here, beside the folder.
  EXPECT_FALSE(std::filesystem::exists("escape.scr"));

  const FileStatus missing = CreateStudentRecord("nowhere/", "ann", "");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("nowhere/ann.scr"), std::string::npos) << missing.message;
}

TEST_F(NewStudentTest, RefusesARemovedStudentsNameWhoseHistoryItWouldTakeOver) {
  WriteFile("records/ann.scr", "\"Lee, Ann\",\"85\"\r\n");
  RecordVersion moved;
  ASSERT_TRUE(MoveRecordIntoHistory("records/", "ann", moved).ok);
  // No ann.scr is left at this point, so the refusal has to come from the kept history.
  const FileStatus refused = CreateStudentRecord("records/", "ann", "Other, Ann");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("removed student"), std::string::npos) << refused.message;
  EXPECT_FALSE(RecordFileExists("records/", "ann"));
  EXPECT_TRUE(CreateStudentRecord("records/", "anna", "").ok);  // a name of its own is free
}

// Killed at any step, or stopped by a file-size limit, the new record is there whole or not at
// all, and no half-written file blocks the name afterwards.
TEST_F(NewStudentTest, ExistsWholeOrNotAtAll) {
  std::filesystem::create_directories("records");
  GradeRecord whole;
  whole.value[1] = "Lee, Ann";
  const auto run_child = [](auto body) {
    const pid_t child = fork();
    if (child == 0) {
      body();
      // _exit skips the exit handlers and buffered output the child inherited from the test
      // program.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  };
  int killed = 0;
  // The child is killed at call 1, then 2, and so on, until one outlives its countdown; that run
  // must have made the file and ends the loop.
  for (int at = 1; at < 100; ++at) {
    // Only the record is removed: anything else a killed child left stays, and must not block the
    // next creation.
    std::filesystem::remove("records/ann.scr");
    const int status = run_child([at] {
      const test::ScopedCallCountdown countdown(at, test::CountdownAction::kKill);
      CreateStudentRecord("records/", "ann", "Lee, Ann");
    });
    const bool made = std::filesystem::exists("records/ann.scr");
    EXPECT_TRUE(!made || ReadFile("records/ann.scr") == FormatRecordFile(whole)) << at;
    if (!WIFSIGNALED(status)) {
      EXPECT_TRUE(made);
      break;
    }
    ++killed;
  }
  // Guards against a countdown that hits nothing, which would end the loop in its first round.
  EXPECT_GT(killed, 3);

  std::filesystem::remove_all("records");
  std::filesystem::create_directories("records");
  const int status = run_child([] {
    // With the signal ignored, a write past the limit fails with an error instead of ending the
    // child. The test counts on a whole record being longer than 300 bytes.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};
    setrlimit(RLIMIT_FSIZE, &limit);
    const FileStatus created = CreateStudentRecord("records/", "ann", "Lee, Ann");
    _exit(!created.ok && created.message.ends_with("File too large") ? 0 : 1);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(std::filesystem::is_empty("records")) << "no partial record and no temporary";
  EXPECT_TRUE(CreateStudentRecord("records/", "ann", "Lee, Ann").ok) << "the name is still free";
}

}  // namespace
}  // namespace mb
