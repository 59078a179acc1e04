#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // F_OFD_SETLK and F_OFD_GETLK
#endif
#include "platform/system/record_lock_internals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <thread>

#include "platform/system/claim_text.h"
#include "platform/system/record_lock.h"
#include "platform/system/system_calls.h"

namespace mb {
namespace {

SystemCalls& Calls() {
  return ActiveSystemCalls();
}

// Often enough that another PC sees a claim's age in minutes; rare enough to cost nothing.
constexpr std::chrono::seconds kRefreshInterval{60};

// A fork taken while the refresher holds the mutex would leave the child's copy locked for
// ever, and the child has no refresher: both are put right around each fork.
void BeforeFork() {
  HeldLocksMutex().lock();
}

void AfterForkInParent() {
  HeldLocksMutex().unlock();
}

bool g_refresher_started = false;
std::recursive_mutex* g_mutex = nullptr;

// The child's only thread is not the one that locked the mutex, so it cannot unlock it: it gets
// a mutex of its own (the old one is left, as freeing a locked mutex is undefined).
void AfterForkInChild() {
  g_mutex = new std::recursive_mutex;
  g_refresher_started = false;
}

[[noreturn]] void RefreshForEver() {
  for (;;) {
    std::this_thread::sleep_for(kRefreshInterval);
    RefreshHeldRecordLocks();
  }
}

struct flock WholeFile(short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = 0;
  return region;
}

}  // namespace

std::list<HeldLock>& HeldLocks() {
  // Never destroyed: the refresher may still look at it while the process exits.
  static auto* held = new std::list<HeldLock>;
  return *held;
}

std::recursive_mutex& HeldLocksMutex() {
  static const bool kRegistered = [] {
    g_mutex = new std::recursive_mutex;
    pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    return true;
  }();
  static_cast<void>(kRegistered);
  return *g_mutex;
}

void StartClaimRefresher() {
  const std::lock_guard<std::recursive_mutex> guard(HeldLocksMutex());
  if (g_refresher_started) {
    return;
  }
  g_refresher_started = true;
  std::thread(RefreshForEver).detach();
}

bool IsDeadDescriptorError(int error_number) {
  return error_number == ENOTCONN || error_number == EIO || error_number == ESTALE ||
         error_number == EBADF || error_number == ENODEV || error_number == ENXIO;
}

bool LockWholeFile(int fd, short type) {
  struct flock region = WholeFile(type);
  return Calls().lock(fd, F_OFD_SETLK, &region) == 0;
}

bool IsLockedByOther(int fd) {
  struct flock region = WholeFile(F_WRLCK);
  return Calls().lock(fd, F_OFD_GETLK, &region) == 0 && region.l_type != F_UNLCK;
}

bool IsPlainLockFile(int fd) {
  struct stat st {};
  return Calls().fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

bool ReadClaimBytes(int fd, std::string& bytes) {
  bytes.clear();
  if (Calls().lseek(fd, 0, SEEK_SET) != 0) {
    return false;
  }
  char buffer[kMaxClaimBytes];
  size_t got = 0;
  while (got < sizeof buffer) {
    const ssize_t part = Calls().read(fd, buffer + got, sizeof buffer - got);
    if (part < 0) {
      return false;
    }
    if (part == 0) {
      break;
    }
    got += static_cast<size_t>(part);
  }
  bytes.assign(buffer, got);
  return true;
}

int OpenClaimForReading(int folder_fd, const std::string& name) {
  return Calls().openat(folder_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
}

bool ReadClaimAt(int folder_fd, const std::string& name, std::string& bytes) {
  const int fd = OpenClaimForReading(folder_fd, name);
  if (fd < 0) {
    return false;
  }
  bool ok = IsPlainLockFile(fd);
  int error_number = ok ? 0 : EMLINK;
  if (ok && !ReadClaimBytes(fd, bytes)) {
    ok = false;
    error_number = errno;
  }
  Calls().close(fd);
  errno = error_number;
  return ok;
}

long long ClaimAgeSeconds(int fd) {
  struct stat st {};
  struct timespec now {};
  if (Calls().fstat(fd, &st) != 0 || Calls().clock_gettime(CLOCK_REALTIME, &now) != 0) {
    return 0;
  }
  const long long age = static_cast<long long>(now.tv_sec) - st.st_mtim.tv_sec;
  return age > 0 ? age : 0;
}

void CloseHeld(HeldLock& held) {
  if (held.record_fd >= 0) {
    Calls().close(held.record_fd);
    held.record_fd = -1;
  }
  if (held.lock_fd >= 0) {
    Calls().close(held.lock_fd);
    held.lock_fd = -1;
  }
  ReleaseFolder(held.folder);
}

bool IsHeldAt(const HeldLock& held, int folder_fd, const std::string& name) {
  if (held.lock_name != name) {
    return false;
  }
  struct stat mine {};
  struct stat theirs {};
  return Calls().fstat(held.folder.fd, &mine) == 0 && Calls().fstat(folder_fd, &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

}  // namespace mb
