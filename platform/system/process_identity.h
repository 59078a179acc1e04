#pragma once

#include <string_view>

#include "platform/system/claim_text.h"

namespace mb {

// The claim this run writes for `program`: its user, host, boot, process id and start, which
// together tell it from every other run, a later run given the same process id among them.
ClaimText ThisRunClaim(std::string_view program);

// Where the process a claim names is, as this host can tell.
enum class ClaimedProcess {
  kOtherHost,  // another host's: nothing here tells whether it runs
  kAlive,      // a process of this host that runs (or may: one whose start cannot be read)
  kGone,       // of this host, and ended (or the host started again since)
};

// Looks for the process `claim` names. A claim without a start (an earlier version's) counts as
// alive while any process has its id, as a reused id cannot be told apart then.
ClaimedProcess FindClaimedProcess(const ClaimText& claim);

}  // namespace mb
