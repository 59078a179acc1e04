#pragma once

#include "platform/system/claim_text.h"
#include "platform/system/process_identity.h"

namespace mb {

// What a lock file whose kernel lock nobody holds (as far as this PC sees) means.
enum class ClaimVerdict {
  kHeld,           // its run may still edit the record: keep out
  kHeldElsewhere,  // held by a run on another host, whose age is worth showing
  kFree,           // its run is gone: the claim may be taken over
};

// Everything the verdict rests on, gathered by the caller.
struct ClaimFacts {
  ClaimText claim;
  ClaimedProcess process = ClaimedProcess::kOtherHost;
  bool locks_shared = true;       // the file system passes kernel locks on to every PC
  bool held_by_this_run = false;  // the claim is one this process holds now
  long long age_seconds = 0;      // since the lock file was last refreshed
};

// A run that just made its lock file has not yet named itself in it for this long.
inline constexpr long long kUnnamedClaimGraceSeconds = 60;

// Decides whether the claim still holds. Where locks are shared a free kernel lock proves its
// holder gone, unless the claim names a live process of this very host; where they are not, the
// claim is all there is, so another host's claim holds until broken on purpose.
ClaimVerdict JudgeClaim(const ClaimFacts& facts);

}  // namespace mb
