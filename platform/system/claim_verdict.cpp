#include "platform/system/claim_verdict.h"

namespace mb {

ClaimVerdict JudgeClaim(const ClaimFacts& facts) {
  if (facts.held_by_this_run) {
    return ClaimVerdict::kHeld;
  }
  if (!facts.claim.named) {
    // Junk, or a file its maker has not written yet (which takes one request, even remotely).
    return facts.locks_shared || facts.age_seconds >= kUnnamedClaimGraceSeconds
               ? ClaimVerdict::kFree
               : ClaimVerdict::kHeld;
  }
  switch (facts.process) {
    case ClaimedProcess::kAlive:
      return ClaimVerdict::kHeld;  // two mounts of one share on this PC, say
    case ClaimedProcess::kGone:
      return ClaimVerdict::kFree;
    case ClaimedProcess::kOtherHost:
      break;
  }
  return facts.locks_shared ? ClaimVerdict::kFree : ClaimVerdict::kHeldElsewhere;
}

}  // namespace mb
