#pragma once

#include <sys/stat.h>

#include <list>
#include <mutex>
#include <string>

#include "platform/system/files.h"
#include "platform/system/held_folder.h"

// What the parts of the record lock share; not for use outside platform/system.
namespace mb {

// A lock this process holds: where its lock file is, what this run wrote in it, and the record
// file it also locks.
struct HeldLock {
  unsigned long long id = 0;  // RecordLock::id
  std::string record_path;    // as the lock was taken
  int lock_fd = -1;           // the lock file (or the record itself, without one)
  HeldFolder folder;          // the folder of the lock file and of the record it guards
  std::string lock_name;      // the lock file's name there; empty without one
  std::string record_name;    // the record file's name there
  int record_fd = -1;         // the record file itself, locked as the file's identity
  std::string claim_bytes;    // the lock file's content as this run made or took it
};

// The locks this process holds, and the mutex every use of them takes: a refresher thread and
// a saving thread use them besides the main one. Recursive, as a test's swapped system call may
// take or give up a lock while one is being taken.
std::list<HeldLock>& HeldLocks();
std::recursive_mutex& HeldLocksMutex();

// Starts the thread that refreshes every held claim, once per process.
void StartClaimRefresher();

// Errors of a descriptor whose file system went away (a share unmounted, a connection lost).
bool IsDeadDescriptorError(int error_number);

// Takes (F_OFD_SETLK) an open file description lock of the whole file; false with errno.
bool LockWholeFile(int fd, short type);

// True when another open file description holds a lock of the file (as this PC sees).
bool IsLockedByOther(int fd);

// A lock file that is anything but a plain file with one name may be some other file a
// colleague linked there: it is neither written nor trusted.
bool IsPlainLockFile(int fd);

// Up to kMaxClaimBytes of the open lock file, from its start; false with errno on a failure.
bool ReadClaimBytes(int fd, std::string& bytes);

// Opens `name` in `folder_fd` for reading, as a lock file is opened: no link followed.
int OpenClaimForReading(int folder_fd, const std::string& name);

// The content of the lock file `name` in `folder_fd`: false with errno when it cannot be opened
// or read, EMLINK when it is not a plain file.
bool ReadClaimAt(int folder_fd, const std::string& name, std::string& bytes);

// Seconds since the open lock file was last refreshed (its modification time).
long long ClaimAgeSeconds(int fd);

// Closes the held lock's descriptors and folder.
void CloseHeld(HeldLock& held);

// True when `held` is the lock of the lock file `name` in the folder `folder_fd`.
bool IsHeldAt(const HeldLock& held, int folder_fd, const std::string& name);

}  // namespace mb

namespace mb {

// Locks the record file itself, so that another name of the same file finds it locked. False
// (with nothing held) when someone else holds it; a record that cannot be opened needs no lock,
// as it cannot be written either.
bool LockIdentity(HeldLock& held);

// What moving a lock file aside to remove it found.
enum class AsideOutcome {
  kRemoved,  // it held the expected bytes and is gone
  kGone,     // nothing was there any more
  kChanged,  // it held other bytes (a claim made meanwhile) and was put back
  kFailed,   // it could not be moved: errno says why
};

// Removes the lock file `name` in `folder` only if it still holds `expected`: it is renamed to
// a name of this process first, which only one remover can do to one file, then read there.
AsideOutcome RemoveClaimIfStill(const HeldFolder& folder, const std::string& name,
                                const std::string& expected);

// Where the lock of `record_path` lives: beside the file it names, a link followed when it leads
// to a file of the class.
FileError PlaceLock(const std::string& record_path, HeldLock& held);

// True when the file system of the held folder passes kernel locks on to the other PCs.
bool LocksSharedAt(const HeldLock& held);

// True when a lock this process holds is of the lock file `name` in `folder_fd` and its claim
// is `bytes`.
bool HeldByThisRun(int folder_fd, const std::string& name, const std::string& bytes);

}  // namespace mb
