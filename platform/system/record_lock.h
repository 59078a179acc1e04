#pragma once

#include <string>
#include <string_view>

#include "platform/system/files.h"

namespace mb {

// A lock that one editor of a record holds for its whole run. It rides on a lock file beside the
// record that saves never replace, made with O_CREAT|O_EXCL (which every network file system
// makes atomic) and holding the claim: program, user, host, boot, process id and start, refreshed
// every minute while held. Where the file system passes kernel locks on, an open file description
// lock on the lock file shows a crashed holder at once; where it does not (FUSE, sshfs) the claim
// alone keeps every other PC out. The record file itself is locked too, so that two names of one
// file (hard links) are one student.
struct RecordLock {
  int fd = -1;            // the lock file (or the record itself) as first opened; the lock owns it
  std::string lock_path;  // the lock file to remove on release; empty when none was made
  unsigned long long id = 0;  // which held lock this is; 0 when none is held
};

// What TakeRecordLock found.
enum class LockOutcome { kTaken, kHeld, kFailed };

// The lock file of the record file `record_path`: a hidden name beside it, made from its name.
std::string RecordLockPath(const std::string& record_path);

// True when `name` (a name in a folder listing) is the lock file of some record file.
bool IsRecordLockName(std::string_view name);

// Takes the lock of `record_path` for `program` and writes this run's claim into the lock file.
// A lock file already there is held when another open description holds its kernel lock; else
// its claim decides: a live process of this host holds it (two mounts of one share), a gone one
// does not and the claim is taken over (by replacing the file, so that two takers cannot both
// win); another host's claim holds where the file system shares no locks (its age then joins
// the holder's name), and is taken over where a free kernel lock proves its holder gone. A record
// that is a symbolic link is locked as the file it leads to (see FindEditedFile: a link leading out
// of the class folder is refused). kHeld fills `holder` with who holds it; kFailed gives the error.
// A lock file this user may only read is locked for reading, which still keeps every writer out and
// lets its holder be named. Where the folder takes no new files the record file itself carries the
// lock (its saves are then made in place, so it is never replaced); a lock file that exists but
// cannot be opened at all is a failure, never a reason to do without. Locks die with the process
// holding them.
LockOutcome TakeRecordLock(const std::string& record_path, std::string_view program,
                           RecordLock& lock, std::string& holder, FileError& error);

// Not ok, with the reason, when this process holds the lock of `record_path` and its lock file
// no longer holds this run's claim (removed, broken, or replaced); then a second editor may be
// in, and nothing may be saved. When the held descriptors died (the share was unmounted and
// mounted again) or a new folder stands at the lock's folder path, the folder is opened again by
// its path and the lock file adopted again when it still holds this run's claim. Ok when this
// process holds no lock of it (a program or test that never locks). Safe from any thread.
FileError CheckHeldRecordLock(const std::string& record_path);

// Locks the record file `record_path` names now in place of the one this process locked, after
// a save of its own replaced it by a new file; reopens the folder first as CheckHeldRecordLock
// does when its descriptors died.
void RenewRecordLock(const std::string& record_path);

// Opens again, by their paths, the folders of every lock this process holds whose descriptors
// died or whose folder path now leads to a new folder, and adopts each lock file again that still
// holds this run's claim. For a retry after a remount: the current folder must be the class
// folder again (entered by its full path) when the locks were taken by relative paths. Not ok,
// with the first reason, when some lock could not be adopted again; its saves stay refused.
FileError ReopenHeldRecordLocks();

// Touches every held lock file, so that other PCs see its claim is fresh; the refresher thread
// calls it every minute. A lock whose descriptors died is reopened first.
void RefreshHeldRecordLocks();

// Gives the lock up and removes its lock file when that still holds this run's claim (a file
// someone put in its place, or a claim taken over, is left alone); safe on a lock never taken.
void ReleaseRecordLock(RecordLock& lock);

// True when some run holds the lock of `record_path`, judged as TakeRecordLock judges it;
// `holder` then says who.
bool FindRecordLockHolder(const std::string& record_path, std::string& holder);

// What the lock file of a record says, for a teacher deciding whether to break it.
struct RecordClaimView {
  bool exists = false;         // a lock file is there
  bool held = false;           // FindRecordLockHolder would say it is in use
  bool provably_live = false;  // its kernel lock is held, or it names a live process of this host
  std::string holder;          // who, with the age of a claim of another host
  std::string host;            // the host it names; empty when it names none
  std::string program;         // the program it names; empty when it names none
  std::string bytes;           // the lock file's content as read
};

// Reads the lock file of `record_path` into `view`.
FileError ViewRecordClaim(const std::string& record_path, RecordClaimView& view);

// Removes the lock file of `record_path` when it still holds exactly `seen.bytes` (it is moved
// aside first, so that a claim made meanwhile is put back, never removed). Refused (EBUSY) when
// the claim is provably live, as breaking it could only let a second editor in.
FileError BreakRecordClaim(const std::string& record_path, const RecordClaimView& seen);

// True when the file system of the folder of `record_path` passes no kernel locks on between the
// PCs that mount it, so that only the claim guards the records there.
bool RecordLocksStayOnThisPc(const std::string& record_path);

}  // namespace mb
