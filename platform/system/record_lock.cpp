#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // F_OFD_SETLK and F_OFD_GETLK
#endif
#include "platform/system/record_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/system_calls.h"

namespace mb {
namespace {

SystemCalls& Sys() {
  return ActiveSystemCalls();
}

constexpr std::string_view kLockSuffix = ".lock";
constexpr int kMaxTakeTries = 20;
constexpr size_t kMaxHolderBytes = 200;

// An open file description lock covers the whole file and lives as long as the description.
struct flock WholeFile(short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = 0;
  return region;
}

bool Lock(int fd, short type) {
  struct flock region = WholeFile(type);
  return Sys().lock(fd, F_OFD_SETLK, &region) == 0;
}

bool IsLockedByOther(int fd) {
  struct flock region = WholeFile(F_WRLCK);
  return Sys().lock(fd, F_OFD_GETLK, &region) == 0 && region.l_type != F_UNLCK;
}

// The holder as its lock file names it: "markbook (process 812 on lab-3)".
std::string ReadHolder(int fd) {
  char buffer[kMaxHolderBytes];
  if (Sys().lseek(fd, 0, SEEK_SET) != 0) {
    return "another program";
  }
  const ssize_t got = Sys().read(fd, buffer, sizeof buffer - 1);
  std::string text(buffer, got > 0 ? static_cast<size_t>(got) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  std::string program;
  std::string pid;
  std::string host;
  const size_t first = text.find(' ');
  const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  if (second == std::string::npos) {
    return "another program (not yet named in its lock file)";
  }
  program = text.substr(0, first);
  pid = text.substr(first + 1, second - first - 1);
  host = text.substr(second + 1);
  for (char& c : host) {
    const auto byte = static_cast<unsigned char>(c);
    c = byte < 0x20 || byte == 0x7f ? '?' : c;
  }
  return program + " (process " + pid + " on " + host + ")";
}

std::string HolderLine(std::string_view program) {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) {
    std::strcpy(host, "unknown host");
  }
  return std::string(program) + " " + std::to_string(getpid()) + " " + host + "\n";
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lock file cannot be made: this user may not add files to the folder.
bool FolderRefusesFiles(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

// Without a lock file the record itself carries the lock; a record nobody may write needs none.
LockOutcome LockRecordItself(const std::string& record_path, RecordLock& lock, std::string& holder,
                             int& error_number) {
  const int fd = Sys().open(record_path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) {
    return FolderRefusesFiles(errno) ? LockOutcome::kTaken
                                     : (error_number = errno, LockOutcome::kFailed);
  }
  if (!Lock(fd, F_WRLCK)) {
    const int lock_error = errno;
    Sys().close(fd);
    if (lock_error == EAGAIN || lock_error == EACCES) {
      holder = "another markbook (its folder has no room for a lock file naming it)";
      return LockOutcome::kHeld;
    }
    error_number = lock_error;
    return LockOutcome::kFailed;
  }
  lock.fd = fd;
  return LockOutcome::kTaken;
}

// Opens the lock file for writing, making it if need be with the record's read and write bits,
// so that whoever may edit the record may lock it; a lock file this user may only read is opened
// for reading (`read_only`). Fails with the errno of the open.
int OpenLockFileOnce(const std::string& record_path, const std::string& lock_path,
                     bool& read_only) {
  read_only = false;
  constexpr mode_t kReadWrite = 0666;
  int fd =
      Sys().open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kReadWrite);
  if (fd >= 0) {
    struct stat record {};
    if (Sys().stat(record_path.c_str(), &record) == 0) {
      Sys().fchmod(fd, (record.st_mode & kReadWrite) | S_IRUSR | S_IWUSR);
    }
    return fd;
  }
  if (errno != EEXIST) {
    return -1;
  }
  fd = Sys().open(lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd >= 0 || (errno != EACCES && errno != EPERM)) {
    return fd;
  }
  const int refused = errno;
  fd = Sys().open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) {
    errno = refused;
    return -1;
  }
  read_only = true;
  return fd;
}

// Opens the lock file as OpenLockFileOnce does, again while it vanishes between the opens.
int OpenLockFile(const std::string& record_path, const std::string& lock_path, bool& read_only) {
  int fd = -1;
  // A holder that ends removes its lock file; between two opens it may be gone.
  for (int attempt = 0; attempt < kMaxTakeTries; ++attempt) {
    fd = OpenLockFileOnce(record_path, lock_path, read_only);
    if (fd >= 0 || errno != ENOENT) {
      break;
    }
  }
  return fd;
}

}  // namespace

std::string RecordLockPath(const std::string& record_path) {
  const PathParts parts = SplitPath(record_path);
  const std::string prefix(parts.folder);
  const std::string base(parts.name);
  const size_t room = NAME_MAX - 1 - kLockSuffix.size();
  return prefix + "." + base.substr(0, room) + std::string(kLockSuffix);
}

bool IsRecordLockName(std::string_view name) {
  return name.size() > 1 + kLockSuffix.size() && name.front() == '.' && name.ends_with(kLockSuffix);
}

LockOutcome TakeRecordLock(const std::string& record_path, std::string_view program,
                           RecordLock& lock, std::string& holder, int& error_number) {
  lock = RecordLock{};
  const std::string lock_path = RecordLockPath(record_path);
  for (int attempt = 0; attempt < kMaxTakeTries; ++attempt) {
    bool read_only = false;
    const int fd = OpenLockFile(record_path, lock_path, read_only);
    if (fd < 0) {
      if (FolderRefusesFiles(errno)) {
        return LockRecordItself(record_path, lock, holder, error_number);
      }
      error_number = errno;
      return LockOutcome::kFailed;
    }
    // A read lock still conflicts with every other editor's write lock.
    if (!Lock(fd, read_only ? F_RDLCK : F_WRLCK)) {
      const int lock_error = errno;
      if (lock_error == EAGAIN || lock_error == EACCES) {
        holder = ReadHolder(fd);
        Sys().close(fd);
        return LockOutcome::kHeld;
      }
      Sys().close(fd);
      error_number = lock_error;
      return LockOutcome::kFailed;
    }
    // A holder removes its lock file as it ends; a lock on the file it removed guards nothing.
    struct stat opened {};
    struct stat named {};
    if (Sys().fstat(fd, &opened) != 0 || Sys().lstat(lock_path.c_str(), &named) != 0 ||
        !SameFile(opened, named)) {
      Sys().close(fd);
      continue;
    }
    const std::string line = HolderLine(program);
    int write_error = 0;
    if (!read_only && (Sys().ftruncate(fd, 0) != 0 || !WriteAll(fd, line, write_error))) {
      // The lock holds all the same; only its holder's name is missing.
    }
    lock.fd = fd;
    lock.lock_path = lock_path;
    return LockOutcome::kTaken;
  }
  error_number = EAGAIN;
  return LockOutcome::kFailed;
}

void ReleaseRecordLock(RecordLock& lock) {
  if (lock.fd < 0) {
    return;
  }
  // Removed while still locked, so that nobody takes a lock on a file about to vanish unseen.
  if (!lock.lock_path.empty()) {
    Sys().unlink(lock.lock_path.c_str());
  }
  Sys().close(lock.fd);
  lock = RecordLock{};
}

bool FindRecordLockHolder(const std::string& record_path, std::string& holder) {
  const std::string lock_path = RecordLockPath(record_path);
  int fd = Sys().open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd >= 0) {
    const bool held = IsLockedByOther(fd);
    if (held) {
      holder = ReadHolder(fd);
    }
    Sys().close(fd);
    if (held) {
      return true;
    }
  }
  fd = Sys().open(record_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) {
    return false;
  }
  const bool held = IsLockedByOther(fd);
  Sys().close(fd);
  if (held) {
    holder = "another markbook (its folder has no room for a lock file naming it)";
  }
  return held;
}

}  // namespace mb
