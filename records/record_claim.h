#pragma once

#include <string_view>

#include "platform/system/files.h"
#include "platform/system/record_lock.h"
#include "records/record_file.h"

namespace mb {

// Takes the one-editor lock of a student's record for `program` and removes what saves killed
// half-way left beside it. Not ok when another run holds it: the message names the holder.
FileStatus ClaimRecord(std::string_view data_path, std::string_view record_name,
                       std::string_view program, RecordLock& lock);

// A claim that lasts while this object lives: for a short change by roster (a move, a save of
// the class defaults), so that no markbook edits the record meanwhile.
struct HeldClaim {
  RecordLock lock;
  HeldClaim() = default;
  HeldClaim(const HeldClaim&) = delete;
  HeldClaim& operator=(const HeldClaim&) = delete;
  ~HeldClaim() { ReleaseRecordLock(lock); }
};

// The claim of a student's record as it stands, for a teacher deciding whether to break it. Not
// ok when the lock file cannot be read, with the one line saying so.
FileStatus ViewStudentClaim(std::string_view data_path, std::string_view record_name,
                            RecordClaimView& view);

// Breaks the claim `view` showed (see BreakRecordClaim): not ok, saying why, when its holder
// runs on this PC or the claim changed since it was shown.
FileStatus BreakStudentClaim(std::string_view data_path, std::string_view record_name,
                             const RecordClaimView& view);

// True when the class's record folder is on a file system that passes no kernel locks on to
// other PCs (FUSE, sshfs), where only the claims keep a second editor out.
bool ClassLocksStayOnThisPc(std::string_view data_path);

// Who edits the student now, or empty when nobody does.
std::string RecordEditor(std::string_view data_path, std::string_view record_name);

}  // namespace mb
