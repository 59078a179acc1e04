#pragma once

#include <string>
#include <string_view>

namespace mb {

// What a record's lock file says about the run that claims the record. Anyone in the class may
// write that file, so every field read back is cleaned and cut to a short length.
struct ClaimText {
  bool named = false;   // false when the file names nobody (empty, half-made, or junk)
  std::string program;  // "markbook"
  std::string user;     // empty in lock files of earlier versions
  std::string host;     // the host name
  std::string boot;     // the host's boot id; empty in lock files of earlier versions
  long long pid = 0;    // 0 when it is not a number
  unsigned long long start_ticks = 0;  // the process's start since boot; 0 when not given
};

// The longest lock file read back; longer ones are cut there.
inline constexpr size_t kMaxClaimBytes = 512;

// The bytes of a lock file naming `claim`: "program pid host" on the first line, as earlier
// versions wrote it, then one "key value" line each for the user, the start and the boot.
std::string FormatClaim(const ClaimText& claim);

// Reads a lock file's bytes back; a file of an earlier version gives a claim without user, start
// and boot.
ClaimText ParseClaim(std::string_view bytes);

// How long ago a claim was last refreshed, in words: "just now", "4 min ago", "3 h ago",
// "2 days ago".
std::string ClaimAgeText(long long seconds);

// Who holds the claim, for messages: "markbook of teacher2 (process 812 on lab-3)", with ", 4 min
// ago" inside the brackets when `age` is given.
std::string ClaimHolderText(const ClaimText& claim, std::string_view age = {});

}  // namespace mb
