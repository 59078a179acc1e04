// A save that is killed at any step, and what a save keeps of the file it replaces.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "platform/system/files.h"
#include "platform/system/record_lock.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "support/class_folder_fixture.h"
#include "support/counting_calls.h"
#include "support/failing_calls.h"
#include "support/file_bytes.h"
#include "support/unprivileged.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

GradeRecord NewRecord() {
  GradeRecord record;
  for (int field = 1; field <= kFieldCount; ++field) {
    record.value[field] = "n" + std::to_string(field);
  }
  return record;
}

const std::string kOldBytes = "\"old\"\r\n";

std::set<std::string> FolderNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Saves in a child that the kill countdown stops at call `at`; true when the child was killed
// (false: the save finished before that call).
bool SaveKilledAt(int at) {
  const pid_t child = fork();
  if (child == 0) {
    const test::ScopedCallCountdown countdown(at, test::CountdownAction::kKill);
    const FileStatus saved = SaveRecord("records/", "ann", NewRecord());
    _exit(saved.ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class SaveSafety : public test::ClassFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClassFolderTest::SetUp());
    fs::create_directory("records");
    WriteBytes("records/ann.scr", kOldBytes);
  }
};

// The save is killed at each of its calls in turn: the record is the old one or the new one
// whole, and the next run that takes the student's lock removes what the killed save left.
TEST_F(SaveSafety, KilledAtEveryStepLeavesOldOrNewAndNoTemporary) {
  struct Case {
    const char* name;
    bool hard_link;  // a second link makes the save write in place
  };
  for (const Case c : {Case{"by rename", false}, Case{"in place", true}}) {
    if (c.hard_link) {
      fs::create_hard_link("records/ann.scr", "ann-link.scr");
    }
    const std::string new_bytes = FormatRecordFile(NewRecord());
    int killed = 0;
    for (int at = 1; at < 200; ++at) {
      WriteBytes("records/ann.scr", kOldBytes);
      if (!SaveKilledAt(at)) {
        EXPECT_EQ(ReadBytes("records/ann.scr"), new_bytes) << c.name;
        break;
      }
      ++killed;
      const std::string left = ReadBytes("records/ann.scr");
      // In place the new bytes go over the old ones in one write before the length is set; they
      // are longer here, so a kill between the two leaves them whole too.
      EXPECT_TRUE(left == kOldBytes || left == new_bytes) << c.name << " killed at " << at;
      RecordLock lock;
      ASSERT_TRUE(ClaimRecord("records/", "ann", "markbook", lock).ok);
      ReleaseRecordLock(lock);
      EXPECT_EQ(FolderNames("records"), std::set<std::string>{"ann.scr"})
          << c.name << " killed at " << at;
    }
    EXPECT_GT(killed, 5) << c.name;
  }
}

TEST_F(SaveSafety, KeepsModeOwnerAttributesAclAndLinks) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "giving a file away needs the superuser";
  }
  ASSERT_EQ(chmod("records/ann.scr", 0640), 0);
  ASSERT_EQ(chown("records/ann.scr", 1234, 2345), 0);
  const std::string value = "second teacher";
  ASSERT_EQ(setxattr("records/ann.scr", "user.note", value.data(), value.size(), 0), 0);
  ASSERT_EQ(std::system("setfacl -m u:65534:rw records/ann.scr"), 0);
  struct stat before {};
  ASSERT_EQ(stat("records/ann.scr", &before), 0);
  char acl_before[256];
  const ssize_t acl_size =
      getxattr("records/ann.scr", "system.posix_acl_access", acl_before, sizeof acl_before);
  ASSERT_GT(acl_size, 0);

  ASSERT_TRUE(SaveRecord("records/", "ann", NewRecord()).ok);
  struct stat after {};
  ASSERT_EQ(stat("records/ann.scr", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(after.st_uid, 1234u);
  EXPECT_EQ(after.st_gid, 2345u);
  char seen[64] = {};
  EXPECT_EQ(getxattr("records/ann.scr", "user.note", seen, sizeof seen),
            static_cast<ssize_t>(value.size()));
  EXPECT_EQ(std::string(seen), value);
  char acl_after[256];
  ASSERT_EQ(getxattr("records/ann.scr", "system.posix_acl_access", acl_after, sizeof acl_after),
            acl_size);
  EXPECT_EQ(std::string(acl_before, acl_size), std::string(acl_after, acl_size));

  // A second name of the file sees the save: it is written in place.
  fs::create_hard_link("records/ann.scr", "ann-link.scr");
  GradeRecord again = NewRecord();
  again.value[1] = "again";
  ASSERT_TRUE(SaveRecord("records/", "ann", again).ok);
  EXPECT_EQ(ReadBytes("ann-link.scr"), FormatRecordFile(again));
  struct stat linked {};
  ASSERT_EQ(stat("records/ann.scr", &linked), 0);
  EXPECT_EQ(linked.st_ino, after.st_ino);
  EXPECT_EQ(linked.st_uid, 1234u);
}

// Under a file-size limit the write fails with EFBIG (SIGXFSZ ignored, as the programs do), the
// old bytes stay, whichever way the file is written.
TEST_F(SaveSafety, FileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
  for (const bool hard_link : {false, true}) {
    if (hard_link) {
      fs::create_hard_link("records/ann.scr", "ann-link.scr");
    }
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{300, 300};
      setrlimit(RLIMIT_FSIZE, &limit);
      const FileStatus saved = SaveRecord("records/", "ann", NewRecord());
      const bool right = !saved.ok && saved.message.ends_with("File too large");
      _exit(right ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << hard_link;
    EXPECT_EQ(ReadBytes("records/ann.scr"), kOldBytes) << hard_link;
    EXPECT_EQ(FolderNames("records"), std::set<std::string>{"ann.scr"}) << hard_link;
  }
}

// The reason shown is the system's own: a read-only mount is not "Permission denied".
TEST_F(SaveSafety, ReadOnlyFileSystemIsReportedAsSuch) {
  FileStatus saved;
  {
    const test::ScopedCallFault read_only("access", EROFS, "records");
    saved = SaveRecord("records/", "ann", NewRecord());
  }
  EXPECT_EQ(saved.message, R"(cannot save record file "records/ann.scr": Read-only file system)");
  EXPECT_EQ(ReadBytes("records/ann.scr"), kOldBytes);
}

// A file this user may write but not own cannot be given to a new file: it is written in place,
// so its owner stays.
TEST_F(SaveSafety, FileOfAnotherOwnerIsWrittenInPlace) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a file of another owner is made by the superuser";
  }
  ASSERT_EQ(chmod(".", 0777), 0);
  ASSERT_EQ(chmod("records", 0777), 0);
  ASSERT_EQ(chmod("records/ann.scr", 0666), 0);
  struct stat before {};
  ASSERT_EQ(stat("records/ann.scr", &before), 0);
  const std::optional<std::string> seen = test::RunUnprivileged([] {
    const FileStatus saved = SaveRecord("records/", "ann", NewRecord());
    return saved.ok ? std::string("ok") : saved.message;
  });
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, "ok");
  struct stat after {};
  ASSERT_EQ(stat("records/ann.scr", &after), 0);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadBytes("records/ann.scr"), FormatRecordFile(NewRecord()));
  EXPECT_EQ(FolderNames("records"), std::set<std::string>{"ann.scr"});
}

}  // namespace
}  // namespace mb
