// A held lock checked before each save, renewed after it, refreshed every minute, and adopted
// again when the share under it was mounted anew.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // F_OFD_SETLK
#endif
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/system/files.h"
#include "platform/system/held_folder.h"
#include "platform/system/record_lock.h"
#include "platform/system/record_lock_internals.h"
#include "platform/system/system_calls.h"

namespace mb {
namespace {

SystemCalls& Calls() {
  return ActiveSystemCalls();
}

constexpr const char* kLockFileGone = "its lock file is gone";
constexpr const char* kLockFileTaken = "its lock file now names another run";
constexpr const char* kLockFileClosed = "cannot open its lock file";
constexpr const char* kFolderNotReopened = "its folder cannot be opened again";

HeldLock* FindHeld(const std::string& record_path) {
  for (HeldLock& held : HeldLocks()) {
    if (held.record_path == record_path) {
      return &held;
    }
  }
  return nullptr;
}

// True when the held folder's descriptor died, or its path now leads to another folder (a new
// mount at the same place). A path that cannot be looked at leaves the descriptor to tell.
bool FolderNeedsReopening(const HeldLock& held) {
  struct stat open_folder {};
  if (Calls().fstat(held.folder.fd, &open_folder) != 0) {
    return IsDeadDescriptorError(errno);
  }
  struct stat at_path {};
  const std::string path = held.folder.path.empty() ? "." : held.folder.path;
  if (Calls().stat(path.c_str(), &at_path) != 0) {
    return false;
  }
  return at_path.st_dev != open_folder.st_dev || at_path.st_ino != open_folder.st_ino;
}

FileError Refusal(int error_number, const char* why) {
  return FileError{FileStep::kOpen, error_number, why};
}

// Opens the folder again by its path and takes its lock file as this run's when it still holds
// this run's claim; else the lock stays as it was and the reason is given.
FileError AdoptAgain(HeldLock& held) {
  HeldFolder fresh;
  if (const FileError opened = HoldFolder(held.folder.path, fresh); !opened.ok()) {
    ReleaseFolder(fresh);
    return Refusal(opened.error_number, kFolderNotReopened);
  }
  const char* name = held.lock_name.c_str();
  bool read_only = false;
  int fd = Calls().openat(fresh.fd, name, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0 && (errno == EACCES || errno == EPERM)) {
    fd = OpenClaimForReading(fresh.fd, held.lock_name);
    read_only = fd >= 0;
  }
  if (fd < 0) {
    const int open_error = errno;
    ReleaseFolder(fresh);
    return open_error == ENOENT ? Refusal(ESTALE, kLockFileGone)
                                : Refusal(open_error, kLockFileClosed);
  }
  std::string bytes;
  if (!IsPlainLockFile(fd) || !ReadClaimBytes(fd, bytes) || bytes != held.claim_bytes) {
    Calls().close(fd);
    ReleaseFolder(fresh);
    return Refusal(ESTALE, kLockFileTaken);
  }
  // Best kept: on this mount it shows the claim alive at once; the claim guards without it.
  LockWholeFile(fd, read_only ? F_RDLCK : F_WRLCK);
  HeldLock old = held;
  held.folder = fresh;
  held.lock_fd = fd;
  held.record_fd = -1;
  CloseHeld(old);
  LockIdentity(held);
  return FileError{};
}

// True when the lock file's name still holds the file the lock has open.
bool NameHoldsLockedFile(const HeldLock& held) {
  struct stat opened {};
  struct stat named {};
  return Calls().fstat(held.lock_fd, &opened) == 0 && opened.st_nlink > 0 &&
         Calls().fstatat(held.folder.fd, held.lock_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) ==
             0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

FileError CheckHeld(HeldLock& held) {
  if (FolderNeedsReopening(held)) {
    return AdoptAgain(held);
  }
  std::string bytes;
  if (!ReadClaimAt(held.folder.fd, held.lock_name, bytes)) {
    const int read_error = errno;
    if (IsDeadDescriptorError(read_error)) {
      return AdoptAgain(held);
    }
    return read_error == ENOENT ? Refusal(ESTALE, kLockFileGone)
                                : Refusal(read_error, kLockFileClosed);
  }
  if (bytes != held.claim_bytes) {
    return Refusal(ESTALE, kLockFileTaken);
  }
  // This run's claim in a file that is not the one locked (copied back in place): lock that one.
  if (!NameHoldsLockedFile(held)) {
    return AdoptAgain(held);
  }
  return FileError{};
}

}  // namespace

FileError CheckHeldRecordLock(const std::string& record_path) {
  const std::lock_guard<std::recursive_mutex> guard(HeldLocksMutex());
  HeldLock* held = FindHeld(record_path);
  if (held == nullptr || held->lock_name.empty()) {
    return FileError{};
  }
  return CheckHeld(*held);
}

void RenewRecordLock(const std::string& record_path) {
  const std::lock_guard<std::recursive_mutex> guard(HeldLocksMutex());
  HeldLock* held = FindHeld(record_path);
  if (held == nullptr || held->lock_name.empty()) {
    return;
  }
  if (FolderNeedsReopening(*held)) {
    AdoptAgain(*held);  // locks the record anew on success; else the next check refuses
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

FileError ReopenHeldRecordLocks() {
  const std::lock_guard<std::recursive_mutex> guard(HeldLocksMutex());
  FileError first;
  for (HeldLock& held : HeldLocks()) {
    if (held.lock_name.empty()) {
      continue;
    }
    const FileError checked = CheckHeld(held);
    if (!checked.ok() && first.ok()) {
      first = checked;
    }
  }
  return first;
}

void RefreshHeldRecordLocks() {
  const std::lock_guard<std::recursive_mutex> guard(HeldLocksMutex());
  for (HeldLock& held : HeldLocks()) {
    if (held.lock_name.empty()) {
      continue;
    }
    if (Calls().futimens(held.lock_fd, nullptr) == 0 || !IsDeadDescriptorError(errno)) {
      continue;
    }
    if (AdoptAgain(held).ok()) {
      Calls().futimens(held.lock_fd, nullptr);
    }
  }
}

}  // namespace mb
