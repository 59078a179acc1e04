/*
 * Changes which file stands as a student's record and where its kept versions lie. Each operation
 * claims the names it touches before it looks at their files and keeps the claim in a local
 * variable until it returns. What can be read or listed is read before the first change, so a
 * failure there leaves record and history as they were.
 */
#include "class/record_moves.h"

#include <cerrno>
#include <string>
#include <vector>

#include "class/record_name.h"
#include "platform/system/class_files.h"
#include "platform/system/file_moves.h"
#include "platform/system/files.h"
#include "records/record_claim.h"

namespace mb {
namespace {

std::string Quoted(std::string_view text) {
  return QuotedFileName(text);
}

FileStatus Failure(std::string_view what, std::string_view path, const FileError& error) {
  return {false, std::string(what) + " " + Quoted(path) + ": " + FileErrorReason(error)};
}

// The claim goes into the caller's HeldClaim, which has to stay in scope until the caller's last
// change to the files.
FileStatus LockForMove(std::string_view data_path, std::string_view record_name, HeldClaim& held) {
  return ClaimRecord(data_path, record_name, "roster", held.lock);
}

}  // namespace

FileStatus RestoreVersion(std::string_view data_path, std::string_view record_name,
                          const RecordVersion& version) {
  HeldClaim held;
  if (const FileStatus locked = LockForMove(data_path, record_name, held); !locked.ok) {
    return locked;
  }
  // Read first: keeping the current file may drop the oldest version, which may be this one.
  // Only a version that is a plain file of the history holding a whole record is put back.
  std::string bytes;
  GradeRecord loaded;
  // The parsed record is not used further: the bytes go back just as they were read, not formatted
  // anew.
  if (const FileStatus read = LoadVersionFile(version, loaded, bytes); !read.ok) {
    return {false, "nothing restored: " + read.message};
  }
  const FileStatus kept = KeepRecordHistory(data_path, record_name);
  if (!kept.ok) {
    return {false, "nothing restored, the current record could not be kept: " + kept.message};
  }
  const std::string to = RecordFileName(data_path, record_name);
  // The lock is checked again right before the write, as keeping the history came in between. If
  // the check fails, nothing is written and its reason is the one reported; the version just kept
  // stays in the history.
  FileError written = CheckHeldRecordLock(to);
  if (written.ok()) {
    written = SaveEditedFile(to, bytes);
  }
  if (!written.ok()) {
    return {false, "cannot write " + QuotedFileName(to) + ": " + FileErrorReason(written)};
  }
  return {};
}

FileStatus RenameStudent(std::string_view data_path, std::string_view old_name,
                         std::string_view new_name) {
  // Only the new name has to pass, so this check does not hold back a student whose present name
  // breaks the rule.
  if (!IsValidRecordName(new_name)) {
    return {false, "not a valid record name: " + Quoted(new_name)};
  }
  HeldClaim held_old;
  HeldClaim held_new;
  if (const FileStatus locked = LockForMove(data_path, old_name, held_old); !locked.ok) {
    return locked;
  }
  // Both names are claimed before either history is listed, so that the answers still hold for
  // other users of the claim when the files move.
  if (const FileStatus locked = LockForMove(data_path, new_name, held_new); !locked.ok) {
    return locked;
  }
  const std::string to = RecordFileName(data_path, new_name);
  std::vector<RecordVersion> taken;
  const FileStatus listed = ListRecordVersions(data_path, new_name, taken);
  if (!listed.ok) {
    return listed;
  }
  if (!taken.empty()) {
    return {false, Quoted(new_name) + " is a removed student's name (U recovers it)"};
  }
  std::vector<RecordVersion> versions;
  // Listed before the record moves: a failure here can still refuse the whole rename.
  const FileStatus history = ListRecordVersions(data_path, old_name, versions);
  if (!history.ok) {
    return history;
  }
  const std::string from = RecordFileName(data_path, old_name);
  const FileError moved = MoveFile(from, to);
  if (moved.step == FileStep::kCreate && moved.error_number == EEXIST) {
    return {false, Quoted(to) + " already exists"};
  }
  if (!moved.ok()) {
    return Failure("cannot rename", from, moved);
  }
  int stayed = 0;
  // The record already has its new name, so a version that fails to move is counted and the loop
  // goes on. Nothing is moved back. With two of five failing, the result is not ok and says that 2
  // stay, yet the student is renamed: a caller must not read that status as "nothing changed".
  for (const RecordVersion& version : versions) {
    const RecordVersion renamed = RenamedVersion(data_path, new_name, version);
    if (!MoveFile(VersionFileName(version), VersionFileName(renamed)).ok()) {
      ++stayed;
    }
  }
  if (stayed > 0) {
    return {false, "renamed, but " + std::to_string(stayed) + " old version(s) stay under " +
                       Quoted(old_name) + " (U lists them)"};
  }
  return {};
}

FileStatus RemoveStudent(std::string_view data_path, std::string_view record_name) {
  HeldClaim held;
  if (const FileStatus locked = LockForMove(data_path, record_name, held); !locked.ok) {
    return locked;
  }
  RecordVersion moved;
  return MoveRecordIntoHistory(data_path, record_name, moved);
}

FileStatus RecoverStudent(std::string_view data_path, std::string_view record_name) {
  HeldClaim held;
  if (const FileStatus locked = LockForMove(data_path, record_name, held); !locked.ok) {
    return locked;
  }
  std::vector<RecordVersion> versions;
  const FileStatus listed = ListRecordVersions(data_path, record_name, versions);
  if (!listed.ok) {
    return listed;
  }
  if (versions.empty()) {
    return {false, "no kept version of " + Quoted(record_name)};
  }
  std::string bytes;
  GradeRecord loaded;
  // The list begins with the newest version. The move itself needs no bytes; the load is there to
  // refuse a version that cannot be read as a record before it becomes the current one.
  if (const FileStatus read = LoadVersionFile(versions.front(), loaded, bytes); !read.ok) {
    return {false, "nothing recovered: " + read.message};
  }
  const std::string from = VersionFileName(versions.front());
  const std::string to = RecordFileName(data_path, record_name);
  // The version is moved and not copied, so it leaves the history, unlike in RestoreVersion; older
  // versions stay there.
  const FileError moved = MoveFile(from, to);
  if (moved.step == FileStep::kCreate && moved.error_number == EEXIST) {
    return {false, Quoted(to) + " already exists"};
  }
  if (!moved.ok()) {
    return Failure("cannot move", from, moved);
  }
  return {};
}

}  // namespace mb
