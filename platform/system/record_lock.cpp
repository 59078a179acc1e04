#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // F_OFD_SETLK and F_OFD_GETLK
#endif
#include "platform/system/record_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string>

#include "platform/system/claim_text.h"
#include "platform/system/claim_verdict.h"
#include "platform/system/class_files.h"
#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/process_identity.h"
#include "platform/system/record_lock_internals.h"
#include "platform/system/system_calls.h"

namespace mb {
namespace {

SystemCalls& Calls() {
  return ActiveSystemCalls();
}

constexpr std::string_view kLockSuffix = ".lock";
constexpr int kMaxTakeTries = 20;
constexpr const char* kNoRoomHolder =
    "another markbook (its folder has no room for a lock file naming it)";
constexpr const char* kOtherNameHolder = "a program using another name of this file";
constexpr const char* kLockFileStrange = "its lock file is not plain";
constexpr const char* kLockFileClosed = "cannot open its lock file";
constexpr const char* kLockFileUnwritten = "cannot write its lock file";
constexpr const char* kStaleLockFileStays =
    "its lock file names a run that is gone and cannot be "
    "replaced";

unsigned long long NextLockId() {
  static std::atomic<unsigned long long> next{0};
  return ++next;
}

bool IsLockConflict(int error_number) {
  return error_number == EAGAIN || error_number == EACCES;
}

// The lock file cannot be made: this user may not add files to the folder.
bool FolderRefusesFiles(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

// Over SFTP a create that lost its race fails with EPERM, not EEXIST: the name tells.
bool NameExists(int folder_fd, const std::string& name) {
  struct stat st {};
  return Calls().fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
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

// Without a lock file the record itself carries the lock; a record nobody may write needs none.
LockOutcome LockRecordItself(HeldLock& held, std::string& holder, FileError& error) {
  bool read_only = false;
  const int fd = OpenRecordItself(held, read_only);
  if (fd < 0) {
    if (FolderRefusesFiles(errno)) {
      return LockOutcome::kTaken;
    }
    error = FileError{FileStep::kOpen, errno};
    return LockOutcome::kFailed;
  }
  if (!LockWholeFile(fd, read_only ? F_RDLCK : F_WRLCK)) {
    const int lock_error = errno;
    Calls().close(fd);
    if (IsLockConflict(lock_error)) {
      holder = kNoRoomHolder;
      return LockOutcome::kHeld;
    }
    error = FileError{FileStep::kOpen, lock_error};
    return LockOutcome::kFailed;
  }
  held.lock_fd = fd;
  return LockOutcome::kTaken;
}

// True when the lock file's name in the folder still holds the file `fd` has open.
bool NameHoldsFile(const HeldLock& held, int fd) {
  struct stat opened {};
  struct stat named {};
  return Calls().fstat(fd, &opened) == 0 && opened.st_nlink > 0 &&
         Calls().fstatat(held.folder.fd, held.lock_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) ==
             0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Who holds a lock file whose kernel lock is held: its claim, without an age, as the lock
// shows it runs.
std::string LockedHolder(int fd) {
  std::string bytes;
  ReadClaimBytes(fd, bytes);
  return ClaimHolderText(ParseClaim(bytes));
}

ClaimFacts FactsOf(const HeldLock& held, int fd, const std::string& bytes) {
  ClaimFacts facts;
  facts.claim = ParseClaim(bytes);
  facts.process = FindClaimedProcess(facts.claim);
  facts.locks_shared = LocksSharedAt(held);
  facts.held_by_this_run = HeldByThisRun(held.folder.fd, held.lock_name, bytes);
  facts.age_seconds = ClaimAgeSeconds(fd);
  return facts;
}

std::string HolderOf(const ClaimFacts& facts, ClaimVerdict verdict) {
  return ClaimHolderText(facts.claim, verdict == ClaimVerdict::kHeldElsewhere
                                          ? ClaimAgeText(facts.age_seconds)
                                          : std::string());
}

// Writes the claim over whatever the file held, from its start.
bool WriteClaim(int fd, const std::string& claim) {
  int write_error = 0;
  return Calls().ftruncate(fd, 0) == 0 && Calls().lseek(fd, 0, SEEK_SET) == 0 &&
         WriteAll(fd, claim, write_error);
}

// Opens a lock file that is there for writing, else for reading (`read_only`); -1 with errno.
int OpenExistingLockFile(const HeldLock& held, bool& read_only) {
  read_only = false;
  const char* name = held.lock_name.c_str();
  int fd = Calls().openat(held.folder.fd, name, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd >= 0 || (errno != EACCES && errno != EPERM)) {
    return fd;
  }
  const int refused = errno;
  fd = OpenClaimForReading(held.folder.fd, held.lock_name);
  if (fd < 0) {
    errno = refused;
    return -1;
  }
  read_only = true;
  return fd;
}

// The lock file was just made by this run: lock it before naming this run in it, so that a
// taker who opened it meanwhile either holds it already or finds it locked.
LockOutcome ClaimNewFile(HeldLock& held, int fd, const std::string& mine, std::string& holder,
                         FileError& error) {
  constexpr mode_t kReadWrite = 0666;
  struct stat record {};
  if (Calls().fstatat(held.folder.fd, held.record_name.c_str(), &record, 0) == 0) {
    Calls().fchmod(fd, (record.st_mode & kReadWrite) | S_IRUSR | S_IWUSR);
  }
  if (!LockWholeFile(fd, F_WRLCK) && IsLockConflict(errno)) {
    holder = LockedHolder(fd);
    Calls().close(fd);
    return LockOutcome::kHeld;
  }
  // A file system without kernel locks at all (ENOLCK) leaves the claim to guard alone.
  if (!WriteClaim(fd, mine)) {
    const int write_error = errno;
    if (NameHoldsFile(held, fd)) {
      Calls().unlinkat(held.folder.fd, held.lock_name.c_str(), 0);
    }
    Calls().close(fd);
    error = FileError{FileStep::kWrite, write_error, kLockFileUnwritten};
    return LockOutcome::kFailed;
  }
  held.lock_fd = fd;
  held.claim_bytes = mine;
  return LockOutcome::kTaken;
}

// Takes over the lock file `fd` whose claim `stale` is judged gone, holding its kernel lock.
// Where locks are shared and it is writable, that lock makes rewriting it safe; else it is
// replaced by a new file, so that of two takers only the one whose file stays wins. `retry`
// asks the caller to make the lock file anew.
LockOutcome TakeOverClaim(HeldLock& held, int fd, bool read_only, const std::string& stale,
                          const std::string& mine, FileError& error, bool& retry) {
  const bool shared = LocksSharedAt(held);
  if (shared && !read_only && WriteClaim(fd, mine)) {
    held.lock_fd = fd;
    held.claim_bytes = mine;
    return LockOutcome::kTaken;
  }
  const AsideOutcome removed = RemoveClaimIfStill(held.folder, held.lock_name, stale);
  if (removed != AsideOutcome::kFailed) {
    Calls().close(fd);
    retry = true;
    return LockOutcome::kFailed;
  }
  const int remove_error = errno;
  if (shared) {
    // Another teacher's lock file this user may neither write nor replace: the kernel lock
    // held on it keeps every other editor out, and its claim stays as it is.
    held.lock_fd = fd;
    held.claim_bytes = stale;
    return LockOutcome::kTaken;
  }
  Calls().close(fd);
  error = FileError{FileStep::kOpen, remove_error, kStaleLockFileStays};
  return LockOutcome::kFailed;
}

// The lock file is there: held by its kernel lock, by its claim, or taken over.
LockOutcome TakeExistingFile(HeldLock& held, const std::string& mine, std::string& holder,
                             FileError& error, bool& retry) {
  bool read_only = false;
  const int fd = OpenExistingLockFile(held, read_only);
  if (fd < 0) {
    const int open_error = errno;
    retry = open_error == ENOENT;  // its holder removed it between the two opens
    error = FileError{FileStep::kOpen, open_error, kLockFileClosed};
    return LockOutcome::kFailed;
  }
  if (!IsPlainLockFile(fd)) {
    Calls().close(fd);
    error = FileError{FileStep::kOpen, EMLINK, kLockFileStrange};
    return LockOutcome::kFailed;
  }
  // A read lock still conflicts with every other editor's write lock.
  if (!LockWholeFile(fd, read_only ? F_RDLCK : F_WRLCK) && errno != ENOLCK) {
    const int lock_error = errno;
    if (IsLockConflict(lock_error)) {
      holder = LockedHolder(fd);
      Calls().close(fd);
      return LockOutcome::kHeld;
    }
    Calls().close(fd);
    error = FileError{FileStep::kOpen, lock_error};
    return LockOutcome::kFailed;
  }
  // A lock on a file its holder removed as it ended guards nothing.
  std::string stale;
  if (!NameHoldsFile(held, fd) || !ReadClaimBytes(fd, stale)) {
    Calls().close(fd);
    retry = true;
    return LockOutcome::kFailed;
  }
  const ClaimFacts facts = FactsOf(held, fd, stale);
  const ClaimVerdict verdict = JudgeClaim(facts);
  if (verdict != ClaimVerdict::kFree) {
    holder = HolderOf(facts, verdict);
    Calls().close(fd);
    return LockOutcome::kHeld;
  }
  return TakeOverClaim(held, fd, read_only, stale, mine, error, retry);
}

LockOutcome TakeLockFile(HeldLock& held, std::string_view program, std::string& holder,
                         FileError& error) {
  const std::string mine = FormatClaim(ThisRunClaim(program));
  for (int attempt = 0; attempt < kMaxTakeTries; ++attempt) {
    const int fd = Calls().openat(held.folder.fd, held.lock_name.c_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      return ClaimNewFile(held, fd, mine, holder, error);
    }
    const int create_error = errno;
    if (create_error == EEXIST || ((create_error == EPERM || create_error == EACCES) &&
                                   NameExists(held.folder.fd, held.lock_name))) {
      bool retry = false;
      const LockOutcome outcome = TakeExistingFile(held, mine, holder, error, retry);
      if (retry) {
        continue;
      }
      return outcome;
    }
    if (FolderRefusesFiles(create_error)) {
      held.lock_name.clear();
      return LockRecordItself(held, holder, error);
    }
    error = FileError{FileStep::kOpen, create_error};
    return LockOutcome::kFailed;
  }
  error = FileError{FileStep::kOpen, EAGAIN};
  return LockOutcome::kFailed;
}

// Removes the lock file only while it holds this run's claim: a file put in its place, or a
// claim broken and taken since, belongs to someone else. After a remount the folder is looked
// for again by its path.
void RemoveOwnLockFile(const HeldLock& held) {
  if (held.lock_name.empty() || held.claim_bytes.empty()) {
    return;
  }
  if (RemoveClaimIfStill(held.folder, held.lock_name, held.claim_bytes) != AsideOutcome::kFailed ||
      !IsDeadDescriptorError(errno)) {
    return;
  }
  HeldFolder fresh;
  if (HoldFolder(held.folder.path, fresh).ok()) {
    RemoveClaimIfStill(fresh, held.lock_name, held.claim_bytes);
  }
  ReleaseFolder(fresh);
}

}  // namespace

bool LockIdentity(HeldLock& held) {
  bool read_only = false;
  const int fd = OpenRecordItself(held, read_only);
  if (fd < 0) {
    return true;
  }
  if (!LockWholeFile(fd, read_only ? F_RDLCK : F_WRLCK)) {
    Calls().close(fd);
    return false;
  }
  held.record_fd = fd;
  return true;
}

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

bool HeldByThisRun(int folder_fd, const std::string& name, const std::string& bytes) {
  const std::lock_guard<std::recursive_mutex> guard(HeldLocksMutex());
  for (const HeldLock& held : HeldLocks()) {
    if (held.claim_bytes == bytes && IsHeldAt(held, folder_fd, name)) {
      return true;
    }
  }
  return false;
}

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
  const LockOutcome outcome = TakeLockFile(held, program, holder, error);
  if (outcome != LockOutcome::kTaken || held.lock_fd < 0) {
    CloseHeld(held);
    return outcome;
  }
  // The lock file is the name's; the record file itself is the identity's, which every other
  // name of the same file shares.
  if (!held.lock_name.empty() && !LockIdentity(held)) {
    RemoveOwnLockFile(held);
    CloseHeld(held);
    holder = kOtherNameHolder;
    return LockOutcome::kHeld;
  }
  held.id = NextLockId();
  lock.fd = held.lock_fd;
  lock.id = held.id;
  if (!held.lock_name.empty()) {
    lock.lock_path = JoinPath(held.folder.path, held.lock_name);
  }
  const bool refreshed = !held.lock_name.empty();
  {
    const std::lock_guard<std::recursive_mutex> guard(HeldLocksMutex());
    HeldLocks().push_back(std::move(held));
  }
  if (refreshed) {
    StartClaimRefresher();
  }
  return LockOutcome::kTaken;
}

void ReleaseRecordLock(RecordLock& lock) {
  if (lock.id != 0) {
    const std::lock_guard<std::recursive_mutex> guard(HeldLocksMutex());
    std::list<HeldLock>& locks = HeldLocks();
    for (auto it = locks.begin(); it != locks.end(); ++it) {
      if (it->id == lock.id) {
        // Removed while still locked, so that nobody takes a lock on a file about to vanish.
        RemoveOwnLockFile(*it);
        CloseHeld(*it);
        locks.erase(it);
        break;
      }
    }
  }
  lock = RecordLock{};
}

bool FindRecordLockHolder(const std::string& record_path, std::string& holder) {
  HeldLock held;
  if (!PlaceLock(record_path, held).ok()) {
    CloseHeld(held);
    return false;
  }
  bool found = false;
  int fd = OpenClaimForReading(held.folder.fd, held.lock_name);
  if (fd >= 0) {
    if (IsPlainLockFile(fd) && IsLockedByOther(fd)) {
      found = true;
      holder = LockedHolder(fd);
    } else if (std::string bytes; IsPlainLockFile(fd) && ReadClaimBytes(fd, bytes)) {
      const ClaimFacts facts = FactsOf(held, fd, bytes);
      const ClaimVerdict verdict = JudgeClaim(facts);
      found = verdict != ClaimVerdict::kFree;
      if (found) {
        holder = HolderOf(facts, verdict);
      }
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
