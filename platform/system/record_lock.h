#pragma once

#include <string>
#include <string_view>

#include "platform/system/files.h"

namespace mb {

// A lock that one editor of a record holds for its whole run. It rides on a lock file beside the
// record that saves never replace, so that replacing the record keeps it and the file can name
// its holder; the record file itself is locked too, so that two names of one file (hard links)
// are one student.
struct RecordLock {
  int fd = -1;            // the open lock file (or the record itself, see TakeRecordLock)
  std::string lock_path;  // the lock file to remove on release; empty when none was made
};

// What TakeRecordLock found.
enum class LockOutcome { kTaken, kHeld, kFailed };

// The lock file of the record file `record_path`: a hidden name beside it, made from its name.
std::string RecordLockPath(const std::string& record_path);

// True when `name` (a name in a folder listing) is the lock file of some record file.
bool IsRecordLockName(std::string_view name);

// Takes the lock of `record_path` for `program` and writes the holder's program, process id and
// host into the lock file. A record that is a symbolic link is locked as the file it leads to
// (see FindEditedFile: a link leading out of the class folder is refused). kHeld fills `holder`
// with who holds it; kFailed gives the error. A lock file this user may only read is locked for
// reading, which still keeps every writer out and lets its holder be named. Where the folder
// takes no new files the record file itself carries the lock (its saves are then made in place,
// so it is never replaced); a lock file that exists but cannot be opened at all is a failure,
// never a reason to do without. Locks die with the process holding them.
LockOutcome TakeRecordLock(const std::string& record_path, std::string_view program,
                           RecordLock& lock, std::string& holder, FileError& error);

// Not ok, with the reason, when this process holds the lock of `record_path` and its lock file
// was removed or replaced since; then a second editor may be in, and nothing may be saved. Ok
// when this process holds no lock of it (a program or test that never locks).
FileError CheckHeldRecordLock(const std::string& record_path);

// Locks the record file `record_path` names now in place of the one this process locked, after
// a save of its own replaced it by a new file.
void RenewRecordLock(const std::string& record_path);

// Gives the lock up and removes its lock file, when the name still holds this lock's file (a
// file someone put in its place is left alone); safe on a lock never taken.
void ReleaseRecordLock(RecordLock& lock);

// True when some process holds the lock of `record_path`; `holder` then says who.
bool FindRecordLockHolder(const std::string& record_path, std::string& holder);

}  // namespace mb
