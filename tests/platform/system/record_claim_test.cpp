// The claim in a record's lock file, on a real folder: taken over when its run is gone, honoured
// when it may run (on this host, or on another where locks are not shared), given up only while
// it is this run's, adopted again after the descriptors under it died, and broken on purpose.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/claim_text.h"
#include "platform/system/process_identity.h"
#include "platform/system/record_lock.h"
#include "platform/system/system_calls.h"
#include "support/file_bytes.h"
#include "support/holder_text.h"
#include "support/library_builder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

constexpr long kFuseMagic = 0x65735546;

// statfs as a FUSE mount (sshfs) answers it, so that a local folder stands for one.
int ReportFuse(const char*, struct statfs* info) {
  *info = {};
  info->f_type = kFuseMagic;
  return 0;
}

// Over SFTP a create that loses to an existing name fails with EPERM.
int OpenatAsSftp(int folder_fd, const char* name, int flags, mode_t mode) {
  struct stat st {};
  if ((flags & O_EXCL) != 0 && fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EPERM;
    return -1;
  }
  return RealSystemCalls().openat(folder_fd, name, flags, mode);
}

SystemCalls Calls(bool fuse, bool sftp = false) {
  SystemCalls calls = RealSystemCalls();
  if (fuse) {
    calls.statfs = ReportFuse;
  }
  if (sftp) {
    calls.openat = OpenatAsSftp;
  }
  return calls;
}

std::string BootId() {
  std::string id = test::ReadBytes("/proc/sys/kernel/random/boot_id");
  while (!id.empty() && id.back() == '\n') {
    id.pop_back();
  }
  return id;
}

// A process of this host that stays until the test ends, and the claim it would write: its lock
// file planted without a kernel lock is what another mount of the same share shows.
struct LiveChild {
  LiveChild() {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid = fork();
    if (pid == 0) {
      const std::string mine = FormatClaim(ThisRunClaim("markbook"));
      static_cast<void>(write(ready[1], mine.data(), mine.size()));
      close(ready[1]);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char buffer[kMaxClaimBytes];
    ssize_t got = 0;
    for (ssize_t part = 1; part > 0; got += part) {
      part = read(ready[0], buffer + got, sizeof buffer - static_cast<size_t>(got));
      if (part <= 0) {
        break;
      }
    }
    close(ready[0]);
    claim = std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0);
  }
  ~LiveChild() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  LiveChild(const LiveChild&) = delete;
  LiveChild& operator=(const LiveChild&) = delete;

  pid_t pid = -1;
  std::string claim;
};

pid_t DeadPid() {
  const pid_t child = fork();
  if (child == 0) {
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  return child;
}

ClaimText Claim(const std::string& host, long long pid, unsigned long long start,
                const std::string& boot) {
  ClaimText claim;
  claim.named = true;
  claim.program = "markbook";
  claim.user = "teacher2";
  claim.host = host;
  claim.pid = pid;
  claim.start_ticks = start;
  claim.boot = boot;
  return claim;
}

class RecordClaimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = (folder_.path / "ann.scr").string();
    lock_file_ = (folder_.path / ".ann.scr.lock").string();
    test::WriteBytes(record_, "\"old\"\r\n");
  }

  // A lock file as another run left it, last refreshed `age_seconds` ago.
  void Plant(const std::string& bytes, long long age_seconds = 0) const {
    test::WriteBytes(lock_file_, bytes);
    struct timespec times[2] = {};
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= age_seconds;
    times[1] = times[0];
    EXPECT_EQ(utimensat(AT_FDCWD, lock_file_.c_str(), times, 0), 0);
  }

  [[nodiscard]] std::string LockFile() const {
    return fs::exists(lock_file_) ? test::ReadBytes(lock_file_) : std::string("(none)");
  }

  [[nodiscard]] bool LockFileIsOurs() const {
    const ClaimText claim = ParseClaim(LockFile());
    return claim.pid == getpid() && claim.host == test::ThisHostName();
  }

  test::TempFolder folder_;
  std::string record_;
  std::string lock_file_;
};

TEST_F(RecordClaimTest, AClaimIsHonouredWhileItsRunMayLiveAndTakenOverWhenItIsGone) {
  const LiveChild live;
  ClaimText reused = ParseClaim(live.claim);
  reused.start_ticks += 1;  // the same process id, another process
  ClaimText rebooted = ParseClaim(live.claim);
  rebooted.boot = "00000000-0000-0000-0000-000000000000";
  const std::string host = test::ThisHostName();
  const std::string dead = FormatClaim(Claim(host, DeadPid(), 4242, BootId()));
  const std::string old_live = "markbook " + std::to_string(live.pid) + " " + host + "\n";
  const std::string old_dead = "markbook " + std::to_string(DeadPid()) + " " + host + "\n";
  const std::string elsewhere = FormatClaim(Claim("lab-3", 812, 4242, "ab-cd"));
  const std::string live_holder = test::HolderText(live.pid);
  const std::string old_holder =
      "markbook (process " + std::to_string(live.pid) + " on " + host + ")";
  const std::string unnamed = "another program (not yet named in its lock file)";
  struct Case {
    const char* name;
    std::string bytes;
    bool fuse;
    long long age;
    std::string holder;  // empty: taken over
  };
  const std::vector<Case> cases = {
      {"a gone process of this host, FUSE", dead, true, 0, ""},
      {"a gone process of this host, local", dead, false, 0, ""},
      {"a live process of this host (a second mount), FUSE", live.claim, true, 0, live_holder},
      {"a live process of this host, local", live.claim, false, 0, live_holder},
      {"a reused process id, FUSE", FormatClaim(reused), true, 0, ""},
      {"a claim from before the host started again", FormatClaim(rebooted), true, 0, ""},
      {"another host, FUSE", elsewhere, true, 240,
       "markbook of teacher2 (process 812 on lab-3, 4 min ago)"},
      {"another host, a day old, FUSE", elsewhere, true, 90000,
       "markbook of teacher2 (process 812 on lab-3, 25 h ago)"},
      {"another host, local", elsewhere, false, 240, ""},
      {"an earlier version's, live, FUSE", old_live, true, 0, old_holder},
      {"an earlier version's, gone, FUSE", old_dead, true, 0, ""},
      {"an earlier version's, another host, local", "markbook 1 gone-host\n", false, 0, ""},
      {"unnamed and new, FUSE", "", true, 0, unnamed},
      {"unnamed and old, FUSE", "", true, 120, ""},
      {"unnamed, local", "junk", false, 0, ""},
  };
  for (const Case& c : cases) {
    Plant(c.bytes, c.age);
    const ScopedSystemCalls swap(Calls(c.fuse));
    std::string seen;
    const bool found = FindRecordLockHolder(record_, seen);
    RecordLock lock;
    std::string holder;
    FileError error;
    const LockOutcome outcome = TakeRecordLock(record_, "markbook", lock, holder, error);
    if (c.holder.empty()) {
      EXPECT_FALSE(found) << c.name << ": " << seen;
      EXPECT_EQ(outcome, LockOutcome::kTaken) << c.name << ": " << holder;
      EXPECT_TRUE(LockFileIsOurs()) << c.name << ": " << LockFile();
      ReleaseRecordLock(lock);
      EXPECT_FALSE(fs::exists(lock_file_)) << c.name;
    } else {
      EXPECT_TRUE(found) << c.name;
      EXPECT_EQ(seen, c.holder) << c.name;
      EXPECT_EQ(outcome, LockOutcome::kHeld) << c.name;
      EXPECT_EQ(holder, c.holder) << c.name;
      EXPECT_EQ(LockFile(), c.bytes) << c.name << ": the claim stays as it was";
    }
  }
}

// Over SFTP the create that finds the name taken fails with EPERM: that is a claim there, never
// a folder that takes no files (which would lock the record itself and let the holder's PC in).
TEST_F(RecordClaimTest, ACreateRefusedWithEpermWhileTheNameExistsMeetsTheClaim) {
  Plant(FormatClaim(Claim("lab-3", 812, 4242, "ab-cd")), 240);
  const ScopedSystemCalls swap(Calls(true, true));
  RecordLock lock;
  std::string holder;
  FileError error;
  EXPECT_EQ(TakeRecordLock(record_, "markbook", lock, holder, error), LockOutcome::kHeld);
  EXPECT_EQ(holder, "markbook of teacher2 (process 812 on lab-3, 4 min ago)");
  ReleaseRecordLock(lock);

  Plant(FormatClaim(Claim(test::ThisHostName(), DeadPid(), 1, BootId())));
  EXPECT_EQ(TakeRecordLock(record_, "markbook", lock, holder, error), LockOutcome::kTaken);
  EXPECT_TRUE(LockFileIsOurs()) << LockFile();
  ReleaseRecordLock(lock);
}

// Giving the lock up removes the lock file only while it holds this run's claim.
TEST_F(RecordClaimTest, ReleaseLeavesAClaimThatIsNotThisRuns) {
  const std::string theirs = FormatClaim(Claim("lab-3", 812, 4242, "ab-cd"));
  struct Case {
    const char* name;
    void (*change)(const std::string& path, const std::string& bytes);
    bool kept;
  };
  const Case cases[] = {
      {"untouched", [](const std::string&, const std::string&) {}, false},
      {"rewritten in place",
       [](const std::string& path, const std::string& bytes) {
         const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
         close(fd);
       },
       true},
      {"replaced by another file",
       [](const std::string& path, const std::string& bytes) {
         unlink(path.c_str());
         test::WriteBytes(path, bytes);
       },
       true},
  };
  for (const bool fuse : {false, true}) {
    for (const Case& c : cases) {
      const ScopedSystemCalls swap(Calls(fuse));
      RecordLock lock;
      std::string holder;
      FileError error;
      ASSERT_EQ(TakeRecordLock(record_, "markbook", lock, holder, error), LockOutcome::kTaken);
      c.change(lock_file_, theirs);
      ReleaseRecordLock(lock);
      EXPECT_EQ(LockFile(), c.kept ? theirs : "(none)") << c.name << (fuse ? ", FUSE" : "");
      unlink(lock_file_.c_str());
    }
  }
}

// The descriptors open when a test kills them: every call on them fails as on a dead mount.
std::set<int> g_dead;

bool Dead(int fd) {
  if (g_dead.contains(fd)) {
    errno = ENOTCONN;
    return true;
  }
  return false;
}

std::set<int> OpenDescriptors() {
  std::set<int> listed;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    listed.insert(std::stoi(entry.path().filename().string()));
  }
  std::set<int> fds;  // the listing's own descriptor is closed by now
  for (const int fd : listed) {
    if (fcntl(fd, F_GETFD) != -1) {
      fds.insert(fd);
    }
  }
  return fds;
}

SystemCalls DeadDescriptorCalls() {
  SystemCalls calls = RealSystemCalls();
  calls.fstat = [](int fd, struct stat* info) {
    return Dead(fd) ? -1 : RealSystemCalls().fstat(fd, info);
  };
  calls.fstatat = [](int fd, const char* name, struct stat* info, int flags) {
    return Dead(fd) ? -1 : RealSystemCalls().fstatat(fd, name, info, flags);
  };
  calls.openat = [](int fd, const char* name, int flags, mode_t mode) {
    return Dead(fd) ? -1 : RealSystemCalls().openat(fd, name, flags, mode);
  };
  calls.read = [](int fd, void* buffer, size_t size) -> ssize_t {
    return Dead(fd) ? -1 : RealSystemCalls().read(fd, buffer, size);
  };
  calls.lseek = [](int fd, off_t offset, int whence) -> off_t {
    return Dead(fd) ? -1 : RealSystemCalls().lseek(fd, offset, whence);
  };
  calls.futimens = [](int fd, const struct timespec* times) {
    return Dead(fd) ? -1 : RealSystemCalls().futimens(fd, times);
  };
  calls.lock = [](int fd, int command, struct flock* region) {
    return Dead(fd) ? -1 : RealSystemCalls().lock(fd, command, region);
  };
  // A dead descriptor closed frees its number for a live one.
  calls.close = [](int fd) {
    g_dead.erase(fd);
    return RealSystemCalls().close(fd);
  };
  return calls;
}

// After the share was mounted again every held descriptor fails: the lock file is adopted again
// through the folder's path when it still holds this run's claim, and refused otherwise.
TEST_F(RecordClaimTest, AfterTheDescriptorsDieTheClaimIsAdoptedAgainByItsContent) {
  const std::string theirs = FormatClaim(Claim("lab-3", 812, 4242, "ab-cd"));
  struct Case {
    const char* name;
    bool replaced;
    bool removed;
    const char* refusal;  // nullptr: adopted again
  };
  const Case cases[] = {
      {"untouched", false, false, nullptr},
      {"claimed by another meanwhile", true, false, "its lock file now names another run"},
      {"removed meanwhile", false, true, "its lock file is gone"},
  };
  for (const bool fuse : {false, true}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (fuse ? ", FUSE" : "");
      RecordLock lock;
      std::string holder;
      FileError error;
      {
        const ScopedSystemCalls swap(Calls(fuse));
        ASSERT_EQ(TakeRecordLock(record_, "markbook", lock, holder, error), LockOutcome::kTaken);
      }
      if (c.replaced) {
        unlink(lock_file_.c_str());
        test::WriteBytes(lock_file_, theirs);
      }
      if (c.removed) {
        unlink(lock_file_.c_str());
      }
      g_dead = OpenDescriptors();
      SystemCalls calls = DeadDescriptorCalls();
      calls.statfs = fuse ? ReportFuse : RealSystemCalls().statfs;
      FileError checked;
      {
        const ScopedSystemCalls swap(calls);
        checked = CheckHeldRecordLock(record_);
        if (c.refusal == nullptr) {
          EXPECT_TRUE(ReopenHeldRecordLocks().ok()) << name;
          RenewRecordLock(record_);
          EXPECT_TRUE(CheckHeldRecordLock(record_).ok()) << name << ": checked again";
        }
      }
      if (c.refusal == nullptr) {
        EXPECT_TRUE(checked.ok()) << name << ": "
                                  << (checked.refusal != nullptr ? checked.refusal : "")
                                  << " errno " << checked.error_number;
        EXPECT_TRUE(LockFileIsOurs()) << name;
        // Adopted: the descriptors of before are no longer used.
        g_dead.clear();
        std::string seen;
        EXPECT_TRUE(FindRecordLockHolder(record_, seen)) << name;
      } else {
        ASSERT_FALSE(checked.ok()) << name;
        EXPECT_STREQ(checked.refusal, c.refusal) << name;
      }
      g_dead.clear();
      ReleaseRecordLock(lock);
      EXPECT_EQ(LockFile(), c.replaced ? theirs : "(none)") << name;
      unlink(lock_file_.c_str());
    }
  }
}

// A new folder at the folder's path (a new mount there) is looked into again by its path.
TEST_F(RecordClaimTest, ANewFolderAtTheSamePathIsLookedIntoAgain) {
  const std::string records = (folder_.path / "records").string();
  fs::create_directory(records);
  const std::string record = records + "/ann.scr";
  test::WriteBytes(record, "\"old\"\r\n");
  RecordLock lock;
  std::string holder;
  FileError error;
  ASSERT_EQ(TakeRecordLock(record, "markbook", lock, holder, error), LockOutcome::kTaken);
  const std::string mine = test::ReadBytes(records + "/.ann.scr.lock");

  fs::rename(records, records + ".old");
  fs::create_directory(records);
  test::WriteBytes(record, "\"old\"\r\n");
  EXPECT_STREQ(CheckHeldRecordLock(record).refusal, "its lock file is gone");
  test::WriteBytes(records + "/.ann.scr.lock", mine);
  EXPECT_TRUE(CheckHeldRecordLock(record).ok());
  ReleaseRecordLock(lock);
  EXPECT_FALSE(fs::exists(records + "/.ann.scr.lock")) << "the new folder's claim is given up";
  EXPECT_TRUE(fs::exists(records + ".old/.ann.scr.lock")) << "the old folder is left alone";
}

TEST_F(RecordClaimTest, AHeldClaimIsRefreshed) {
  RecordLock lock;
  std::string holder;
  FileError error;
  ASSERT_EQ(TakeRecordLock(record_, "markbook", lock, holder, error), LockOutcome::kTaken);
  const std::string mine = LockFile();
  Plant(mine, 3600);
  RefreshHeldRecordLocks();
  struct stat st {};
  ASSERT_EQ(stat(lock_file_.c_str(), &st), 0);
  EXPECT_GT(st.st_mtime, time(nullptr) - 60);
  ReleaseRecordLock(lock);
}

// Breaking a claim: only one that no run here proves live, and only as it was shown.
TEST_F(RecordClaimTest, AClaimIsBrokenOnlyAsShownAndNeverWhenItRunsHere) {
  const LiveChild live;
  const std::string elsewhere = FormatClaim(Claim("lab-3", 812, 4242, "ab-cd"));
  struct Case {
    const char* name;
    std::string bytes;
    std::string changed_to;  // written after the view; empty: left
    const char* refusal;     // nullptr: broken
  };
  const std::vector<Case> cases = {
      {"another host's", elsewhere, "", nullptr},
      {"a live run of this host's", live.claim, "", "its holder runs on this PC"},
      {"changed after it was shown", elsewhere, "markbook 9 lab-4\n",
       "its lock file changed meanwhile"},
  };
  const ScopedSystemCalls swap(Calls(true));
  for (const Case& c : cases) {
    Plant(c.bytes, 240);
    RecordClaimView view;
    ASSERT_TRUE(ViewRecordClaim(record_, view).ok()) << c.name;
    EXPECT_TRUE(view.exists && view.held) << c.name;
    if (!c.changed_to.empty()) {
      test::WriteBytes(lock_file_, c.changed_to);
    }
    const FileError broken = BreakRecordClaim(record_, view);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(broken.ok()) << c.name;
      EXPECT_FALSE(fs::exists(lock_file_)) << c.name;
      EXPECT_EQ(view.holder, "markbook of teacher2 (process 812 on lab-3, 4 min ago)");
      EXPECT_EQ(view.host, "lab-3");
    } else {
      EXPECT_STREQ(broken.refusal, c.refusal) << c.name;
      EXPECT_EQ(LockFile(), c.changed_to.empty() ? c.bytes : c.changed_to) << c.name;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_.path)) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_LE(left.size(), 2u) << c.name << ": nothing is left aside";
    unlink(lock_file_.c_str());
  }
}

TEST_F(RecordClaimTest, LocksStayOnThisPcOnlyOnFuse) {
  EXPECT_FALSE(RecordLocksStayOnThisPc(record_));
  const ScopedSystemCalls swap(Calls(true));
  EXPECT_TRUE(RecordLocksStayOnThisPc(record_));
}

}  // namespace
}  // namespace mb

namespace mb {
namespace {

// The start a claim holds is the process's own (field 22 of /proc/PID/stat), which tells a
// reused process id apart only when it is read from the right field.
TEST(ThisRunClaim, HoldsThisProcessAndItsStart) {
  const std::string stat = test::ReadBytes("/proc/self/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> after_name;
  for (std::string field; fields >> field;) {
    after_name.push_back(field);
  }
  ASSERT_GT(after_name.size(), 19u);
  const ClaimText claim = ThisRunClaim("markbook");
  EXPECT_EQ(std::to_string(claim.start_ticks), after_name[19]);  // field 22; state is field 3
  EXPECT_EQ(claim.pid, getpid());
  EXPECT_EQ(claim.host, test::ThisHostName());
  EXPECT_EQ(claim.user, test::ThisUserName());
  EXPECT_EQ(claim.boot, BootId());
  EXPECT_EQ(FindClaimedProcess(claim), ClaimedProcess::kAlive);
}

}  // namespace
}  // namespace mb
