#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // F_OFD_SETLK and F_OFD_GETLK
#endif
#include "platform/system/record_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/system/class_files.h"
#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/system_calls.h"

namespace mb {
namespace {

SystemCalls& Calls() {
  return ActiveSystemCalls();
}

constexpr std::string_view kLockSuffix = ".lock";
constexpr int kMaxTakeTries = 20;
constexpr size_t kMaxHolderBytes = 200;
constexpr size_t kMaxProgramBytes = 32;
constexpr size_t kMaxHostBytes = 64;
constexpr const char* kNoRoomHolder =
    "another markbook (its folder has no room for a lock file naming it)";
constexpr const char* kOtherNameHolder = "a program using another name of this file";
constexpr const char* kLockFileGone = "its lock file is gone";
constexpr const char* kLockFileStrange = "its lock file is not plain";
constexpr const char* kLockFileClosed = "cannot open its lock file";

// A lock this process holds: where its lock file is, and the record file it also locks.
struct HeldLock {
  std::string record_path;  // as the lock was taken
  int lock_fd = -1;         // the lock file (or the record itself, without one)
  HeldFolder folder;        // the folder of the lock file and of the record it guards
  std::string lock_name;    // the lock file's name there; empty without one
  std::string record_name;  // the record file's name there
  int record_fd = -1;       // the record file itself, locked as the file's identity
};

// The locks this process holds, so that every save can check its own before it writes.
std::vector<HeldLock>& HeldLocks() {
  static std::vector<HeldLock> held;
  return held;
}

HeldLock* FindHeld(const std::string& record_path) {
  for (HeldLock& held : HeldLocks()) {
    if (held.record_path == record_path) {
      return &held;
    }
  }
  return nullptr;
}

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
  return Calls().lock(fd, F_OFD_SETLK, &region) == 0;
}

bool IsLockedByOther(int fd) {
  struct flock region = WholeFile(F_WRLCK);
  return Calls().lock(fd, F_OFD_GETLK, &region) == 0 && region.l_type != F_UNLCK;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Keeps of a field from a lock file, which anyone in the class may write, only what cannot
// steer a terminal: the bytes `allowed` says yes to, cut at `limit`.
template <typename Allowed>
std::string CleanField(std::string_view field, size_t limit, Allowed allowed) {
  std::string clean;
  for (const char c : field.substr(0, limit)) {
    clean += allowed(static_cast<unsigned char>(c)) ? c : '?';
  }
  return clean.empty() ? "?" : clean;
}

// The holder as its lock file names it: "markbook (process 812 on lab-3)".
std::string ReadHolder(int fd) {
  char buffer[kMaxHolderBytes];
  if (Calls().lseek(fd, 0, SEEK_SET) != 0) {
    return "another program";
  }
  const ssize_t got = Calls().read(fd, buffer, sizeof buffer - 1);
  std::string text(buffer, got > 0 ? static_cast<size_t>(got) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  const size_t first = text.find(' ');
  const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  if (second == std::string::npos) {
    return "another program (not yet named in its lock file)";
  }
  const auto is_name = [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.';
  };
  const auto is_digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  const auto is_plain = [](unsigned char c) { return c >= 0x21 && c < 0x7f; };
  const std::string program = CleanField(text.substr(0, first), kMaxProgramBytes, is_name);
  const std::string pid = CleanField(text.substr(first + 1, second - first - 1), 10, is_digit);
  const std::string host = CleanField(text.substr(second + 1), kMaxHostBytes, is_plain);
  return program + " (process " + pid + " on " + host + ")";
}

std::string HolderLine(std::string_view program) {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) {
    std::strcpy(host, "unknown host");
  }
  return std::string(program) + " " + std::to_string(getpid()) + " " + host + "\n";
}

// The lock file cannot be made: this user may not add files to the folder.
bool FolderRefusesFiles(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

// Opens the record file itself in the held folder, for writing where this user may.
int OpenRecordItself(const HeldLock& held, bool& read_only) {
  read_only = false;
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  int fd = Calls().openat(held.folder.fd, held.record_name.c_str(), O_RDWR | kFlags, 0);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = Calls().openat(held.folder.fd, held.record_name.c_str(), O_RDONLY | kFlags, 0);
    read_only = fd >= 0;
  }
  return fd;
}

// Locks the record file itself, so that another name of the same file finds it locked. False
// (with nothing held) when someone else holds it; a record that cannot be opened needs no lock,
// as it cannot be written either.
bool LockIdentity(HeldLock& held) {
  bool read_only = false;
  const int fd = OpenRecordItself(held, read_only);
  if (fd < 0) {
    return true;
  }
  if (!Lock(fd, read_only ? F_RDLCK : F_WRLCK)) {
    Calls().close(fd);
    return false;
  }
  held.record_fd = fd;
  return true;
}

// Without a lock file the record itself carries the lock; a record nobody may write needs none.
LockOutcome LockRecordItself(HeldLock& held, RecordLock& lock, std::string& holder,
                             FileError& error) {
  bool read_only = false;
  const int fd = OpenRecordItself(held, read_only);
  if (fd < 0) {
    if (FolderRefusesFiles(errno)) {
      return LockOutcome::kTaken;
    }
    error = FileError{FileStep::kOpen, errno};
    return LockOutcome::kFailed;
  }
  if (!Lock(fd, read_only ? F_RDLCK : F_WRLCK)) {
    const int lock_error = errno;
    Calls().close(fd);
    if (lock_error == EAGAIN || lock_error == EACCES) {
      holder = kNoRoomHolder;
      return LockOutcome::kHeld;
    }
    error = FileError{FileStep::kOpen, lock_error};
    return LockOutcome::kFailed;
  }
  lock.fd = fd;
  held.lock_fd = fd;
  return LockOutcome::kTaken;
}

// Opens the lock file for writing, making it if need be with the record's read and write bits,
// so that whoever may edit the record may lock it; a lock file this user may only read is opened
// for reading (`read_only`). `exists` tells a lock file that is there from one that could not be
// made. Fails with the errno of the open.
int OpenLockFileOnce(const HeldLock& held, bool& read_only, bool& exists) {
  read_only = false;
  exists = false;
  constexpr mode_t kReadWrite = 0666;
  const int folder = held.folder.fd;
  const char* name = held.lock_name.c_str();
  int fd =
      Calls().openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kReadWrite);
  if (fd >= 0) {
    struct stat record {};
    if (Calls().fstatat(folder, held.record_name.c_str(), &record, 0) == 0) {
      Calls().fchmod(fd, (record.st_mode & kReadWrite) | S_IRUSR | S_IWUSR);
    }
    return fd;
  }
  if (errno != EEXIST) {
    return -1;
  }
  exists = true;
  fd = Calls().openat(folder, name, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd >= 0 || (errno != EACCES && errno != EPERM)) {
    return fd;
  }
  const int refused = errno;
  fd = Calls().openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0) {
    errno = refused;
    return -1;
  }
  read_only = true;
  return fd;
}

// Opens the lock file as OpenLockFileOnce does, again while it vanishes between the opens.
int OpenLockFile(const HeldLock& held, bool& read_only, bool& exists) {
  int fd = -1;
  // A holder that ends removes its lock file; between two opens it may be gone.
  for (int attempt = 0; attempt < kMaxTakeTries; ++attempt) {
    fd = OpenLockFileOnce(held, read_only, exists);
    if (fd >= 0 || errno != ENOENT) {
      break;
    }
  }
  return fd;
}

// True when the lock file's name in the folder still holds the file `fd` has open.
bool NameHoldsFile(const HeldLock& held, int fd) {
  struct stat opened {};
  struct stat named {};
  return Calls().fstat(fd, &opened) == 0 && opened.st_nlink > 0 &&
         Calls().fstatat(held.folder.fd, held.lock_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) ==
             0 &&
         SameFile(opened, named);
}

// A lock file that is anything but a plain file with one name may be some other file a
// colleague linked there: it is neither written nor trusted.
bool IsPlainLockFile(int fd) {
  struct stat st {};
  return Calls().fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

void CloseHeld(HeldLock& held) {
  if (held.record_fd >= 0) {
    Calls().close(held.record_fd);
  }
  ReleaseFolder(held.folder);
}

// Finds where the lock of `record_path` lives: beside the file it names, a link followed when it
// leads to a file of the class.
FileError PlaceLock(const std::string& record_path, HeldLock& held) {
  held.record_path = record_path;
  EditedFile file;
  const FileError found = FindEditedFile(record_path, file);
  if (!found.ok()) {
    ReleaseEditedFile(file);
    return found;
  }
  held.folder = file.folder;
  file.folder = HeldFolder{};  // now held by the lock
  held.record_name = file.name;
  held.lock_name = RecordLockPath(file.name);
  return FileError{};
}

LockOutcome TakeLockFile(HeldLock& held, std::string_view program, RecordLock& lock,
                         std::string& holder, FileError& error) {
  for (int attempt = 0; attempt < kMaxTakeTries; ++attempt) {
    bool read_only = false;
    bool exists = false;
    const int fd = OpenLockFile(held, read_only, exists);
    if (fd < 0) {
      const int open_error = errno;
      if (exists) {
        error = FileError{FileStep::kOpen, open_error, kLockFileClosed};
        return LockOutcome::kFailed;
      }
      if (FolderRefusesFiles(open_error)) {
        held.lock_name.clear();
        return LockRecordItself(held, lock, holder, error);
      }
      error = FileError{FileStep::kOpen, open_error};
      return LockOutcome::kFailed;
    }
    if (!IsPlainLockFile(fd)) {
      Calls().close(fd);
      error = FileError{FileStep::kOpen, EMLINK, kLockFileStrange};
      return LockOutcome::kFailed;
    }
    // A read lock still conflicts with every other editor's write lock.
    if (!Lock(fd, read_only ? F_RDLCK : F_WRLCK)) {
      const int lock_error = errno;
      if (lock_error == EAGAIN || lock_error == EACCES) {
        holder = ReadHolder(fd);
        Calls().close(fd);
        return LockOutcome::kHeld;
      }
      Calls().close(fd);
      error = FileError{FileStep::kOpen, lock_error};
      return LockOutcome::kFailed;
    }
    // A holder removes its lock file as it ends; a lock on the file it removed guards nothing,
    // and someone else may hold the one made since.
    if (!NameHoldsFile(held, fd)) {
      Calls().close(fd);
      continue;
    }
    const std::string line = HolderLine(program);
    int write_error = 0;
    if (!read_only && (Calls().ftruncate(fd, 0) != 0 || !WriteAll(fd, line, write_error))) {
      // The lock holds all the same; only its holder's name is missing.
    }
    held.lock_fd = fd;
    lock.fd = fd;
    lock.lock_path = JoinPath(held.folder.path, held.lock_name);
    return LockOutcome::kTaken;
  }
  error = FileError{FileStep::kOpen, EAGAIN};
  return LockOutcome::kFailed;
}

// Removes the lock file only while its name still holds this lock's file: a file put in its
// place belongs to someone else.
void RemoveOwnLockFile(const HeldLock& held) {
  if (!held.lock_name.empty() && held.lock_fd >= 0 && NameHoldsFile(held, held.lock_fd)) {
    Calls().unlinkat(held.folder.fd, held.lock_name.c_str(), 0);
  }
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
                           RecordLock& lock, std::string& holder, FileError& error) {
  lock = RecordLock{};
  error = FileError{};
  HeldLock held;
  if (const FileError placed = PlaceLock(record_path, held); !placed.ok()) {
    CloseHeld(held);
    error = placed;
    return LockOutcome::kFailed;
  }
  const LockOutcome outcome = TakeLockFile(held, program, lock, holder, error);
  if (outcome != LockOutcome::kTaken || lock.fd < 0) {
    CloseHeld(held);
    return outcome;
  }
  // The lock file is the name's; the record file itself is the identity's, which every other
  // name of the same file shares.
  if (!held.lock_name.empty() && !LockIdentity(held)) {
    RemoveOwnLockFile(held);
    Calls().close(held.lock_fd);
    CloseHeld(held);
    lock = RecordLock{};
    holder = kOtherNameHolder;
    return LockOutcome::kHeld;
  }
  HeldLocks().push_back(std::move(held));
  return LockOutcome::kTaken;
}

FileError CheckHeldRecordLock(const std::string& record_path) {
  const HeldLock* held = FindHeld(record_path);
  if (held == nullptr || held->lock_name.empty()) {
    return FileError{};
  }
  if (!NameHoldsFile(*held, held->lock_fd)) {
    return FileError{FileStep::kOpen, ESTALE, kLockFileGone};
  }
  return FileError{};
}

void RenewRecordLock(const std::string& record_path) {
  HeldLock* held = FindHeld(record_path);
  if (held == nullptr || held->lock_name.empty()) {
    return;
  }
  const int old_fd = held->record_fd;
  held->record_fd = -1;
  if (!LockIdentity(*held)) {
    held->record_fd = -1;  // someone took the new file under another name: the name lock stays
  }
  if (old_fd >= 0) {
    Calls().close(old_fd);
  }
}

void ReleaseRecordLock(RecordLock& lock) {
  if (lock.fd < 0) {
    return;
  }
  std::vector<HeldLock>& locks = HeldLocks();
  const auto found = std::find_if(locks.begin(), locks.end(),
                                  [&](const HeldLock& held) { return held.lock_fd == lock.fd; });
  if (found != locks.end()) {
    // Removed while still locked, so that nobody takes a lock on a file about to vanish unseen.
    RemoveOwnLockFile(*found);
    CloseHeld(*found);
    locks.erase(found);
  }
  Calls().close(lock.fd);
  lock = RecordLock{};
}

bool FindRecordLockHolder(const std::string& record_path, std::string& holder) {
  HeldLock held;
  if (!PlaceLock(record_path, held).ok()) {
    CloseHeld(held);
    return false;
  }
  bool found = false;
  int fd = Calls().openat(held.folder.fd, held.lock_name.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd >= 0) {
    found = IsPlainLockFile(fd) && IsLockedByOther(fd);
    if (found) {
      holder = ReadHolder(fd);
    }
    Calls().close(fd);
  }
  if (!found) {
    fd = Calls().openat(held.folder.fd, held.record_name.c_str(),
                        O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0);
    if (fd >= 0) {
      found = IsLockedByOther(fd);
      Calls().close(fd);
    }
    if (found) {
      // Without a lock file naming the holder: a folder without room, or another name.
      const bool folder_takes_files = Calls().access(held.folder.path.c_str(), W_OK) == 0;
      holder = folder_takes_files ? kOtherNameHolder : kNoRoomHolder;
    }
  }
  CloseHeld(held);
  return found;
}

}  // namespace mb
