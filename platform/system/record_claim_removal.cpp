// Removing a lock file only while it holds the claim expected, and breaking a claim on purpose.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/system/claim_text.h"
#include "platform/system/claim_verdict.h"
#include "platform/system/file_system_kind.h"
#include "platform/system/process_identity.h"
#include "platform/system/record_lock.h"
#include "platform/system/record_lock_internals.h"
#include "platform/system/system_calls.h"

namespace mb {
namespace {

SystemCalls& Calls() {
  return ActiveSystemCalls();
}

constexpr const char* kClaimLive = "its holder runs on this PC";
constexpr const char* kClaimChanged = "its lock file changed meanwhile";

// A hidden name of this process beside the lock file, for the moment it is looked at aside.
std::string AsideName(const std::string& lock_name) {
  // The lock name is cut so that name and tail fit in NAME_MAX: with 255 and the 12 characters of
  // ".aside-12345", at most 243 of it stay. The process id keeps two processes of one host from
  // using the same aside name.
  const std::string tail = ".aside-" + std::to_string(getpid());
  return lock_name.substr(0, NAME_MAX - tail.size()) + tail;
}

// Puts the file moved aside back under its name, never over a file made there meanwhile.
void PutBack(const HeldFolder& folder, const std::string& aside, const std::string& name) {
  // linkat fails when the name exists, which is what keeps a newer lock file from being
  // overwritten; a plain rename would replace it.
  if (Calls().linkat(folder.fd, aside.c_str(), folder.fd, name.c_str(), 0) != 0) {
    struct stat st {};
    // A file system without hard links (some SFTP servers) is given the name back by a rename,
    // when nothing took the name meanwhile.
    if (Calls().fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
        Calls().renameat2(folder.fd, aside.c_str(), folder.fd, name.c_str(), 0) == 0) {
      // The rename already used up the aside name, so nothing is left to unlink.
      return;
    }
  }
  // Reached after a successful link, when this drops only the second name, and also when the file
  // could not be put back, when the aside file itself goes.
  Calls().unlinkat(folder.fd, aside.c_str(), 0);
}

}  // namespace

// Moves the file aside before reading it, so that the bytes compared and the file deleted are the
// same one; reading first would let another run replace the file between the check and the
// removal. On kFailed errno is still that of the rename, which callers read.
AsideOutcome RemoveClaimIfStill(const HeldFolder& folder, const std::string& name,
                                const std::string& expected) {
  const std::string aside = AsideName(name);
  if (Calls().renameat2(folder.fd, name.c_str(), folder.fd, aside.c_str(), 0) != 0) {
    return errno == ENOENT ? AsideOutcome::kGone : AsideOutcome::kFailed;
  }
  std::string bytes;
  if (ReadClaimAt(folder.fd, aside, bytes) && bytes == expected) {
    Calls().unlinkat(folder.fd, aside.c_str(), 0);
    return AsideOutcome::kRemoved;
  }
  PutBack(folder, aside, name);
  return AsideOutcome::kChanged;
}

bool LocksSharedAt(const HeldLock& held) {
  return FileSystemKindOf(held.folder.path) != FileSystemKind::kNetworkWithoutSharedLocks;
}

bool RecordLocksStayOnThisPc(const std::string& record_path) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the folder is empty and "." is
  // asked about; "records/ann.scr" gives "records/".
  std::string folder = record_path.substr(0, record_path.rfind('/') + 1);
  return FileSystemKindOf(folder.empty() ? "." : folder) ==
         FileSystemKind::kNetworkWithoutSharedLocks;
}

// Only looks: it takes no lock and changes no claim. A missing lock file is a success with
// `exists` false, and the bytes read are kept in the view so that BreakRecordClaim can later
// insist on the same claim.
FileError ViewRecordClaim(const std::string& record_path, RecordClaimView& view) {
  view = RecordClaimView{};
  HeldLock held;
  if (const FileError placed = PlaceLock(record_path, held); !placed.ok()) {
    CloseHeld(held);
    return placed;
  }
  const int fd = OpenClaimForReading(held.folder.fd, held.lock_name);
  if (fd < 0) {
    // Kept before CloseHeld, whose own calls may change errno.
    const int open_error = errno;
    CloseHeld(held);
    return open_error == ENOENT ? FileError{} : FileError{FileStep::kOpen, open_error};
  }
  FileError error;
  if (!IsPlainLockFile(fd)) {
    error = FileError{FileStep::kOpen, EMLINK, "its lock file is not plain"};
  } else if (!ReadClaimBytes(fd, view.bytes)) {
    error = FileError{FileStep::kRead, errno};
  } else {
    view.exists = true;
    ClaimFacts facts;
    facts.claim = ParseClaim(view.bytes);
    facts.process = FindClaimedProcess(facts.claim);
    facts.locks_shared = LocksSharedAt(held);
    facts.held_by_this_run = HeldByThisRun(held.folder.fd, held.lock_name, view.bytes);
    facts.age_seconds = ClaimAgeSeconds(fd);
    const bool locked = IsLockedByOther(fd);
    // `held` is the wider answer: it also covers a claim that is merely not judged free.
    // `provably_live` needs a kernel lock, this run's own claim or a named process found alive,
    // and it alone forbids breaking the claim.
    view.held = locked || JudgeClaim(facts) != ClaimVerdict::kFree;
    view.provably_live = locked || facts.held_by_this_run ||
                         (facts.claim.named && facts.process == ClaimedProcess::kAlive);
    view.holder = ClaimHolderText(facts.claim, ClaimAgeText(facts.age_seconds));
    if (facts.claim.named) {
      view.host = facts.claim.host;
      view.program = facts.claim.program;
    }
  }
  Calls().close(fd);
  CloseHeld(held);
  return error;
}

// Acts on what the caller was shown: the claim goes only if its bytes still equal `seen.bytes`, so
// one taken since the view is put back and reported as EAGAIN. A lock file already gone counts as
// success, as the record is then free of it.
FileError BreakRecordClaim(const std::string& record_path, const RecordClaimView& seen) {
  if (seen.provably_live) {
    return FileError{FileStep::kOpen, EBUSY, kClaimLive};
  }
  HeldLock held;
  if (const FileError placed = PlaceLock(record_path, held); !placed.ok()) {
    CloseHeld(held);
    return placed;
  }
  const AsideOutcome removed = RemoveClaimIfStill(held.folder, held.lock_name, seen.bytes);
  // Means something only for kFailed, but must be read before CloseHeld can overwrite it.
  const int remove_error = errno;
  CloseHeld(held);
  switch (removed) {
    case AsideOutcome::kRemoved:
    case AsideOutcome::kGone:
      return FileError{};
    case AsideOutcome::kChanged:
      return FileError{FileStep::kOpen, EAGAIN, kClaimChanged};
    case AsideOutcome::kFailed:
      break;
  }
  return FileError{FileStep::kOpen, remove_error};
}

}  // namespace mb
