#include "records/record_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/system_calls.h"
#include "records/record_as_loaded.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "support/kept_versions.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordPath = "records/ann.scr";

GradeRecord Record(const std::string& first_value) {
  GradeRecord record;
  record.value[1] = first_value;
  return record;
}

std::string RecordBytes(const std::string& first_value) {
  return FormatRecordFile(Record(first_value));
}

struct stat StatOf(const char* path) {
  struct stat st {};
  EXPECT_EQ(stat(path, &st), 0) << path;
  return st;
}

// Writes `bytes` over the record, then gives it back the modification time it had, as a second
// PC's save within the same second looks through a share with whole-second times.
void WriteKeepingTime(const std::string& bytes) {
  const struct stat before = StatOf(kRecordPath);
  test::WriteBytes(kRecordPath, bytes);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, kRecordPath, times, 0), 0);
}

// A record loaded for editing, as MARKBOOK loads it, with its claim held.
class RecordSaveTest : public test::InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    WriteFile(kRecordPath, RecordBytes("first"));
    ASSERT_TRUE(ClaimRecord("records/", "ann", "markbook", claim_.lock).ok);
    ASSERT_TRUE(LoadRecordForEditing("records/", "ann", record_, loaded_).ok);
    ASSERT_EQ(record_.value[1], "first");
  }

  SaveResult Save(const std::string& first_value, bool overwrite = false) {
    return SaveLoadedRecord("records/", "ann", Record(first_value), loaded_, overwrite);
  }

  HeldClaim claim_;
  GradeRecord record_;
  RecordAsLoaded loaded_;
};

// What another PC did to the record after it was loaded here: any change of its bytes is caught
// before the save, whatever its size and time say; a new time alone is no change. Saving over a
// change keeps exactly the bytes it replaced as the newest version.
TEST_F(RecordSaveTest, AChangeOfTheBytesIsCaughtWhateverSizeAndTimeSay) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool changed;
    std::string replaced;  // what the history keeps when the save goes ahead; empty: nothing
  };
  const Case cases[] = {
      {"nothing", [] {}, false, RecordBytes("first")},
      {"same size, same time", [] { WriteKeepingTime(RecordBytes("other")); }, true,
       RecordBytes("other")},
      {"the time only",
       [] {
         const struct timespec later[2] = {{0, UTIME_OMIT},
                                           {StatOf(kRecordPath).st_mtim.tv_sec + 100, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, kRecordPath, later, 0), 0);
       },
       false, RecordBytes("first")},
      {"grown", [] { test::WriteBytes(kRecordPath, RecordBytes("a longer first value")); }, true,
       RecordBytes("a longer first value")},
      {"vanished", [] { fs::remove(kRecordPath); }, true, ""},
  };
  for (const Case& c : cases) {
    WriteFile(kRecordPath, RecordBytes("first"));
    fs::remove_all("records/history");
    ASSERT_TRUE(LoadRecordForEditing("records/", "ann", record_, loaded_).ok) << c.name;
    c.change();
    const std::string there = ReadFile(kRecordPath);
    const SaveResult first = Save("mine");
    if (c.changed) {
      EXPECT_EQ(first.outcome, SaveOutcome::kChangedOnDisk) << c.name;
      EXPECT_EQ(ReadFile(kRecordPath), there) << c.name << ": nothing written";
      EXPECT_FALSE(fs::exists("records/history")) << c.name << ": nothing kept";
      const SaveResult over = Save("mine", /*overwrite=*/true);
      EXPECT_EQ(over.outcome, SaveOutcome::kSaved) << c.name << ": " << over.reason;
    } else {
      EXPECT_EQ(first.outcome, SaveOutcome::kSaved) << c.name << ": " << first.reason;
    }
    EXPECT_EQ(ReadFile(kRecordPath), RecordBytes("mine")) << c.name;
    const std::vector<std::string> kept = test::KeptVersionBytes("records/", "ann");
    EXPECT_EQ(kept, c.replaced.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.replaced})
        << c.name;
    // What was written is what the next save compares with: no change, no question.
    const SaveResult next = Save("mine again");
    EXPECT_EQ(next.outcome, SaveOutcome::kSaved) << c.name << ": " << next.reason;
  }
}

TEST_F(RecordSaveTest, TheSameSizeAndSecondLeaveTheFileLookingTheSame) {
  // The fixture's change is one the old check by device, inode, size and time could not see.
  const struct stat before = StatOf(kRecordPath);
  WriteKeepingTime(RecordBytes("other"));
  const struct stat after = StatOf(kRecordPath);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(Save("mine").outcome, SaveOutcome::kChangedOnDisk);
}

// A record larger than what is kept whole keeps a digest in its place: a change of the same
// length and time is still caught, and the values are those of the read that made the digest.
TEST_F(RecordSaveTest, ALargeRecordKeepsADigestThatStillCatchesAChange) {
  const std::string large(100'000, 'n');
  WriteFile(kRecordPath, RecordBytes(large));
  ASSERT_TRUE(LoadRecordForEditing("records/", "ann", record_, loaded_).ok);
  EXPECT_EQ(record_.value[1], large);
  EXPECT_TRUE(loaded_.digested);
  EXPECT_TRUE(loaded_.bytes.empty());
  std::string other = large;
  other[50'000] = 'm';
  WriteKeepingTime(RecordBytes(other));
  EXPECT_EQ(Save(large + "!").outcome, SaveOutcome::kChangedOnDisk);
  ASSERT_EQ(Save(large + "!", /*overwrite=*/true).outcome, SaveOutcome::kSaved);
  EXPECT_EQ(test::KeptVersionBytes("records/", "ann"),
            std::vector<std::string>{RecordBytes(other)});
  EXPECT_EQ(Save(large + "!!").outcome, SaveOutcome::kSaved);
  EXPECT_EQ(ReadFile(kRecordPath), RecordBytes(large + "!!"));
}

// The history's copy read back short, as a share that cut it to a cached size gives it.
int g_version_fd = -1;

int OpenNotingVersions(const char* path, int flags, mode_t mode) {
  const int fd = RealSystemCalls().open(path, flags, mode);
  if (fd >= 0 && std::strstr(path, "history/") != nullptr) {
    g_version_fd = fd;
  }
  return fd;
}

ssize_t ReadVersionsCut(int fd, void* buffer, size_t count) {
  const ssize_t got = RealSystemCalls().read(fd, buffer, count);
  if (fd != g_version_fd || got <= 0) {
    return got;
  }
  g_version_fd = -1;  // the rest reads as the end of the file
  return got / 2;
}

TEST_F(RecordSaveTest, AHistoryCopyThatReadsBackOtherwiseIsRemovedAndNoted) {
  SystemCalls calls = ActiveSystemCalls();
  calls.open = OpenNotingVersions;
  calls.read = ReadVersionsCut;
  SaveResult saved;
  {
    const ScopedSystemCalls swapped(calls);
    saved = Save("mine");
  }
  EXPECT_EQ(saved.outcome, SaveOutcome::kSaved) << saved.reason;
  EXPECT_NE(saved.history_note.find("read back otherwise than written"), std::string::npos)
      << saved.history_note;
  EXPECT_EQ(ReadFile(kRecordPath), RecordBytes("mine"));
  ASSERT_TRUE(fs::exists("records/history"));
  EXPECT_TRUE(fs::is_empty("records/history")) << "neither the cut copy nor its temporary file";
}

}  // namespace
}  // namespace mb
