// What listing a class costs in system calls, and how it treats records too large to read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "class/class_listing.h"
#include "grading/field_numbers.h"
#include "platform/system/file_system_kind.h"
#include "platform/system/files.h"
#include "platform/system/system_calls.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

using test::InClassFolder;

// How often each call of the table ran while a CountedCalls lived.
std::map<std::string, int> g_counts;

const SystemCalls& Real() {
  return RealSystemCalls();
}

SystemCalls CountingTable() {
  SystemCalls calls = Real();
  calls.open = [](const char* path, int flags, mode_t mode) {
    ++g_counts["open"];
    return Real().open(path, flags, mode);
  };
  calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
    ++g_counts["openat"];
    return Real().openat(folder, name, flags, mode);
  };
  calls.read = [](int fd, void* buffer, size_t count) {
    ++g_counts["read"];
    return Real().read(fd, buffer, count);
  };
  calls.close = [](int fd) {
    ++g_counts["close"];
    return Real().close(fd);
  };
  calls.fstat = [](int fd, struct stat* info) {
    ++g_counts["fstat"];
    return Real().fstat(fd, info);
  };
  calls.stat = [](const char* path, struct stat* info) {
    ++g_counts["stat"];
    return Real().stat(path, info);
  };
  calls.lstat = [](const char* path, struct stat* info) {
    ++g_counts["lstat"];
    return Real().lstat(path, info);
  };
  calls.fstatat = [](int folder, const char* name, struct stat* info, int flags) {
    ++g_counts["fstatat"];
    return Real().fstatat(folder, name, info, flags);
  };
  calls.fcntl = [](int fd, int command, int argument) {
    ++g_counts["fcntl"];
    return Real().fcntl(fd, command, argument);
  };
  calls.lseek = [](int fd, off_t offset, int whence) {
    ++g_counts["lseek"];
    return Real().lseek(fd, offset, whence);
  };
  return calls;
}

// The calls ListClass makes on the folder "records/".
std::map<std::string, int> CallsOfListing(ClassListing& listing) {
  g_counts.clear();
  {
    const ScopedSystemCalls counting(CountingTable());
    listing = ListClass("records/");
  }
  return g_counts;
}

class ListingCallsTest : public InClassFolder {
 protected:
  void WriteStudents(int first, int count) {
    for (int i = first; i < first + count; ++i) {
      WriteRecord("records/", "s" + std::to_string(i), Named("Student " + std::to_string(i)));
    }
  }
};

// Every record beyond the folder's own calls costs exactly an openat, an fstat, a read and a
// close: ten more records, forty more calls, of those four kinds only.
TEST_F(ListingCallsTest, EachRecordCostsFourCalls) {
  WriteStudents(0, 10);
  ClassListing listing;
  const std::map<std::string, int> ten = CallsOfListing(listing);
  ASSERT_EQ(listing.entries.size(), 10u);
  WriteStudents(10, 10);
  std::map<std::string, int> twenty = CallsOfListing(listing);
  ASSERT_EQ(listing.entries.size(), 20u);
  for (const auto& [call, count] : ten) {
    twenty[call] -= count;
  }
  std::erase_if(twenty, [](const auto& item) { return item.second == 0; });
  const std::map<std::string, int> want = {
      {"openat", 10}, {"fstat", 10}, {"read", 10}, {"close", 10}};
  EXPECT_EQ(twenty, want);
}

// An oversized record is refused from its size: nothing of it is read, so a sparse file of any
// size costs no time; the other records still list.
TEST_F(ListingCallsTest, AnOversizedRecordIsRefusedUnread) {
  WriteStudents(0, 3);
  {
    WriteFile("records/huge.scr", "\"x\"");
    std::filesystem::resize_file("records/huge.scr", kMaxReadBytes + 1);
  }
  ClassListing listing;
  const std::map<std::string, int> calls = CallsOfListing(listing);
  ASSERT_EQ(listing.entries.size(), 4u);
  EXPECT_EQ(calls.at("read"), 3) << "only the three ordinary records are read";
  int unreadable = 0;
  for (const RosterEntry& entry : listing.entries) {
    if (entry.record_name == "huge") {
      ++unreadable;
      EXPECT_EQ(entry.standing, StudentStanding::kUnreadable);
      EXPECT_NE(entry.error.find("\"records/huge.scr\""), std::string::npos) << entry.error;
      EXPECT_NE(entry.error.find(SystemReason(EFBIG)), std::string::npos) << entry.error;
    }
  }
  EXPECT_EQ(unreadable, 1);
}

// A record larger than one read goes through the measuring pass and back: each value whole, the
// quote rule kept.
TEST_F(ListingCallsTest, ARecordLargerThanOneReadLoadsWhole) {
  GradeRecord record = Named("Lee, Ann");
  record.value[field::kPeriod3Text] = std::string(300000, 'n') + "\"" + std::string(5, 'm');
  record.value[2] = std::string(70000, '7');
  WriteRecord("records/", "big", record);
  GradeRecord loaded;
  const FileStatus status = LoadRecord("records/", "big", loaded);
  ASSERT_TRUE(status.ok) << status.message;
  EXPECT_EQ(loaded.value[1], "Lee, Ann");
  EXPECT_EQ(loaded.value[2], record.value[2]);
  EXPECT_EQ(loaded.value[field::kPeriod3Text],
            std::string(300000, 'n') + "'" + std::string(5, 'm'));
  EXPECT_EQ(loaded.value[3], "");
  // The listing reads it the long way too, and grades what was loaded.
  RosterEntry want;
  GradeStudent(loaded, want);
  const ClassListing listing = ListClass("records/");
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].student_name, "Lee, Ann");
  EXPECT_EQ(listing.entries[0].standing, want.standing);
  EXPECT_EQ(listing.entries[0].final_average, want.final_average);
}

// Workers load stretches of the folder side by side; the list must be the one a single thread
// makes, unreadable records and all.
TEST_F(ListingCallsTest, SeveralWorkersListWhatOneLists) {
  WriteStudents(0, 37);
  WriteFile("records/short.scr", "\"only\",\"three\",\"items\"");
  WriteFile("records/empty.scr", "");
  const ClassListing one = ListClass("records/", 1);
  ASSERT_EQ(one.entries.size(), 39u);
  for (const int workers : {2, 5, 39, 100}) {
    const ClassListing many = ListClass("records/", workers);
    ASSERT_EQ(many.entries.size(), one.entries.size()) << workers << " workers";
    for (size_t i = 0; i < one.entries.size(); ++i) {
      EXPECT_EQ(many.entries[i].record_name, one.entries[i].record_name) << workers << " workers";
      EXPECT_EQ(many.entries[i].student_name, one.entries[i].student_name);
      EXPECT_EQ(many.entries[i].standing, one.entries[i].standing);
      EXPECT_EQ(many.entries[i].error, one.entries[i].error);
    }
  }
}

// The threads that opened a record while a ThreadsOfOpens lived, on a folder whose statfs says
// FUSE, as an sshfs mount's does.
std::mutex g_readers_guard;
std::set<std::thread::id> g_readers;

SystemCalls NetworkTable() {
  SystemCalls calls = Real();
  calls.statfs = [](const char* path, struct statfs* info) {
    const int result = Real().statfs(path, info);
    info->f_type = 0x65735546;  // FUSE
    return result;
  };
  calls.openat = [](int folder, const char* name, int flags, mode_t mode) {
    {
      const std::lock_guard<std::mutex> held(g_readers_guard);
      g_readers.insert(std::this_thread::get_id());
    }
    return Real().openat(folder, name, flags, mode);
  };
  return calls;
}

// Over a network file system each record waits on round trips, not on a core: a class of 30,
// far below what a local disk threads, is read by several readers at once, even on one core,
// and lists as one reader lists it.
TEST_F(ListingCallsTest, ASmallClassOnANetworkShareIsReadBySeveralReaders) {
  WriteStudents(0, 30);
  const ClassListing one = ListClass("records/", 1);
  SystemCalls calls = NetworkTable();
  calls.sched_getaffinity = [](pid_t, size_t, cpu_set_t* cores) {
    CPU_ZERO(cores);
    CPU_SET(0, cores);
    return 0;
  };
  g_readers.clear();
  ClassListing remote;
  {
    const ScopedSystemCalls network(calls);
    ASSERT_EQ(FileSystemKindOf("records/"), FileSystemKind::kNetworkWithoutSharedLocks);
    remote = ListClass("records/");
  }
  EXPECT_GE(g_readers.size(), 3u) << "readers of a class of 30 on a network share";
  ASSERT_EQ(remote.entries.size(), one.entries.size());
  for (size_t i = 0; i < one.entries.size(); ++i) {
    EXPECT_EQ(remote.entries[i].record_name, one.entries[i].record_name);
    EXPECT_EQ(remote.entries[i].student_name, one.entries[i].student_name);
  }
  // The same class on the local disk stays with one reader.
  g_readers.clear();
  SystemCalls local = Real();
  local.openat = NetworkTable().openat;
  {
    const ScopedSystemCalls counted(local);
    ListClass("records/");
  }
  EXPECT_EQ(g_readers.size(), 1u) << "a small class on a local disk";
}

// The threads follow the cores this process may use (taskset), not the machine's, unless they
// are set.
TEST(ClassWorkerCountTest, FollowsTheAffinityMaskOrTheSetCount) {
  SystemCalls calls = Real();
  calls.sched_getaffinity = [](pid_t, size_t, cpu_set_t* cores) {
    CPU_ZERO(cores);
    CPU_SET(12, cores);
    CPU_SET(13, cores);
    return 0;
  };
  const ScopedSystemCalls two_cores(calls);
  struct Case {
    int set;
    size_t records;
    size_t want;
  };
  const Case cases[] = {
      {0, 100000, 2}, {0, 1500, 1}, {0, 10, 1}, {5, 100000, 5}, {5, 3, 3}, {1, 100000, 1},
  };
  for (const Case& c : cases) {
    SetClassWorkers(c.set);
    EXPECT_EQ(ClassWorkerCount(c.records), c.want) << "set " << c.set << ", " << c.records;
  }
  // On a network share the cores do not bound the readers; the records still do.
  const Case remote[] = {{0, 1000, 16}, {0, 30, 3}, {0, 7, 1}, {3, 1000, 3}};
  for (const Case& c : remote) {
    SetClassWorkers(c.set);
    EXPECT_EQ(ClassWorkerCount(c.records, FileSystemKind::kNetworkSharingLocks), c.want)
        << "network, set " << c.set << ", " << c.records;
  }
  SetClassWorkers(0);
}

}  // namespace
}  // namespace mb
