#pragma once

#include <string>
#include <string_view>

namespace mb {

// A lock that one editor of a record holds for its whole run. It rides on a lock file beside the
// record that saves never replace, so that replacing the record keeps it.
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
// host into the lock file. kHeld fills `holder` with who holds it; kFailed gives the errno. Where
// the folder takes no new files the record file itself is locked (its saves are then made in
// place, so it is never replaced). Locks die with the process holding them.
LockOutcome TakeRecordLock(const std::string& record_path, std::string_view program,
                           RecordLock& lock, std::string& holder, int& error_number);

// Gives the lock up and removes its lock file; safe on a lock never taken.
void ReleaseRecordLock(RecordLock& lock);

// True when some process holds the lock of `record_path`; `holder` then says who.
bool FindRecordLockHolder(const std::string& record_path, std::string& holder);

}  // namespace mb
