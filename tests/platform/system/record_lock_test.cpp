// The one-editor lock of a record, with real open file description locks.
#include "platform/system/record_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/holder_text.h"
#include "support/library_builder.h"
#include "support/unprivileged.h"

namespace mb {
namespace {

// Every test starts with a record of its own in a new temporary folder. The lock file goes into
// that same folder, so the folder's mode decides whether one can be made at all.
class RecordLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = (folder_.path / "ann.scr").string();
    test::WriteBytes(record_, "\"old\"\r\n");
  }

  test::TempFolder folder_;
  std::string record_;
};

TEST_F(RecordLockTest, SecondTakerIsRefusedAndToldWhoHoldsIt) {
  RecordLock first;
  std::string holder;
  FileError error_number;
  ASSERT_EQ(TakeRecordLock(record_, "markbook", first, holder, error_number), LockOutcome::kTaken);
  EXPECT_EQ(first.lock_path, (folder_.path / ".ann.scr.lock").string());
  const std::string named = test::HolderText(getpid());

  // A second open of the lock file conflicts even inside one process.
  RecordLock second;
  EXPECT_EQ(TakeRecordLock(record_, "markbook", second, holder, error_number), LockOutcome::kHeld);
  EXPECT_EQ(holder, named);
  std::string seen;
  // Asking who holds the lock must name the same process as a refused attempt does, and must not
  // disturb the lock that first still holds.
  EXPECT_TRUE(FindRecordLockHolder(record_, seen));
  EXPECT_EQ(seen, named);

  // Releasing takes the lock file away too, so the record then counts as free, and the RecordLock
  // object that was refused above can be used to take it.
  ReleaseRecordLock(first);
  EXPECT_FALSE(std::filesystem::exists(folder_.path / ".ann.scr.lock"));
  EXPECT_FALSE(FindRecordLockHolder(record_, seen));
  ASSERT_EQ(TakeRecordLock(record_, "markbook", second, holder, error_number), LockOutcome::kTaken);
  ReleaseRecordLock(second);
  ReleaseRecordLock(second);  // twice is harmless
}

// A killed holder leaves its lock file behind, but not its lock.
TEST_F(RecordLockTest, LockOfAKilledRunIsTakenOver) {
  // The pipe makes the parent wait until the child has tried for the lock. Without it the parent
  // could look for a holder before there is one.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    RecordLock lock;
    std::string holder;
    FileError error_number;
    const bool taken =
        TakeRecordLock(record_, "markbook", lock, holder, error_number) == LockOutcome::kTaken;
    // The child reports by one byte because a failed check inside it would not reach the parent's
    // test result.
    const char answer = taken ? 'y' : 'n';
    static_cast<void>(write(ready[1], &answer, 1));
    // The child stays alive with its descriptor open, and so keeps the lock, until the parent
    // kills it. The _exit after it keeps the child from running on into the parent's half of the
    // test.
    pause();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  std::string holder;
  EXPECT_TRUE(FindRecordLockHolder(record_, holder));
  EXPECT_EQ(holder, test::HolderText(child));
  kill(child, SIGKILL);
  // kill returns before the child is gone. Waiting for its end makes sure the kernel has closed
  // its descriptors, and with them dropped the lock, before the checks below.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);

  // The file is still there although nobody holds the record: it is the lock on the file that
  // counts, not its presence.
  EXPECT_TRUE(std::filesystem::exists(folder_.path / ".ann.scr.lock"));
  EXPECT_FALSE(FindRecordLockHolder(record_, holder));
  RecordLock lock;
  FileError error_number;
  ASSERT_EQ(TakeRecordLock(record_, "markbook", lock, holder, error_number), LockOutcome::kTaken);
  EXPECT_TRUE(FindRecordLockHolder(record_, holder));
  ReleaseRecordLock(lock);
}

// In a folder that takes no new files the record itself carries the lock.
TEST_F(RecordLockTest, FolderWithoutRoomLocksTheRecordItself) {
  // Write permission for all on the record and none on the folder leaves the record open to an
  // ordinary user, who still cannot create a lock file beside it. The superuser would pass over
  // these modes, hence RunUnprivileged.
  ASSERT_EQ(chmod(record_.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder_.path.c_str(), 0555), 0);
  const std::optional<std::string> seen = test::RunUnprivileged([&] {
    RecordLock first;
    RecordLock second;
    std::string holder;
    FileError error_number;
    const LockOutcome a = TakeRecordLock(record_, "markbook", first, holder, error_number);
    const LockOutcome b = TakeRecordLock(record_, "markbook", second, holder, error_number);
    std::string found;
    const bool held = FindRecordLockHolder(record_, found);
    ReleaseRecordLock(first);
    // The result comes back as one text: both outcomes as numbers, whether a holder was found, and
    // " kept" if the release left a descriptor or a path in first.
    return std::to_string(static_cast<int>(a)) + std::to_string(static_cast<int>(b)) +
           (held ? " held" : " free") + (first.fd < 0 && first.lock_path.empty() ? "" : " kept");
  });
  // The folder becomes writable again before any check on the result can end the test, so that it
  // can be cleaned up.
  ASSERT_EQ(chmod(folder_.path.c_str(), 0755), 0);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, "01 held");  // taken, then held
  EXPECT_FALSE(std::filesystem::exists(folder_.path / ".ann.scr.lock"));
}

// Another user who may write the record is refused too, and told who holds it, whatever the
// umask of the holder: the lock file takes the record's read and write bits.
TEST_F(RecordLockTest, AnotherUserIsRefusedAndToldWhoHoldsIt) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "another user needs the superuser to be tried";
  }
  ASSERT_EQ(chmod(record_.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder_.path.c_str(), 0777), 0);
  // With this umask a file created with mode 0666 comes out as 0644, which the other user could
  // not open for writing. The lock file must get the record's bits in spite of it.
  const mode_t old_mask = umask(022);
  RecordLock lock;
  std::string holder;
  FileError error_number;
  ASSERT_EQ(TakeRecordLock(record_, "markbook", lock, holder, error_number), LockOutcome::kTaken);
  umask(old_mask);
  const std::optional<std::string> seen = test::RunUnprivileged([&] {
    RecordLock mine;
    std::string named;
    FileError number;
    const LockOutcome outcome = TakeRecordLock(record_, "markbook", mine, named, number);
    ReleaseRecordLock(mine);
    return (outcome == LockOutcome::kHeld ? "held by " : "not held: ") + named;
  });
  ReleaseRecordLock(lock);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, "held by " + test::HolderText(getpid()));
}

}  // namespace
}  // namespace mb
