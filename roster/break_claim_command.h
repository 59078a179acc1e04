#pragma once

#include <string>

namespace mb {

// roster --break-claim RECORDNAME: shows who claims the student and what breaking the claim
// risks, asks (on a terminal; without one only `yes` goes ahead), and removes the claim as it
// was shown. A claim whose holder runs on this PC is never broken. Returns the exit status.
int BreakClaimCommand(const std::string& record_name, bool yes);

// The words that tell a teacher what breaking the claim `program` on `host` holds risks.
std::string BreakClaimRisk(const std::string& program, const std::string& host);

}  // namespace mb
