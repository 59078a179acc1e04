/*
 * Turns a claim into the text of a lock file and back, and words it for messages. ParseClaim cuts
 * the bytes to kMaxClaimBytes, splits them into lines, reads the first by position and the others
 * by key. Cleaning happens only on that way in; FormatClaim writes the fields as they stand.
 */
#include "platform/system/claim_text.h"

#include <cctype>
#include <string>
#include <vector>

namespace mb {
namespace {

constexpr size_t kMaxProgramBytes = 32;
constexpr size_t kMaxUserBytes = 32;
constexpr size_t kMaxHostBytes = 64;
constexpr size_t kMaxBootBytes = 36;
// Nineteen decimal digits stay below 10^19, so the sum in Number cannot overflow 64 unsigned bits.
constexpr size_t kMaxNumberDigits = 19;

bool IsNameByte(unsigned char c) {
  return std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.';
}

bool IsPlainByte(unsigned char c) {
  return c >= 0x21 && c < 0x7f;
}

bool IsBootByte(unsigned char c) {
  return std::isxdigit(c) != 0 || c == '-';
}

// Keeps of a field only what cannot steer a terminal: the bytes `allowed` says yes to, cut at
// `limit`; an empty field becomes "?".
template <typename Allowed>
std::string CleanField(std::string_view field, size_t limit, Allowed allowed) {
  std::string clean;
  for (const char c : field.substr(0, limit)) {
    // A refused byte is replaced, not dropped, so "a b" read as a name becomes "a?b". The cast
    // matters because std::isalnum and std::isxdigit are undefined for negative values, which a
    // plain char from 0x80 up may have.
    clean += allowed(static_cast<unsigned char>(c)) ? c : '?';
  }
  return clean.empty() ? "?" : clean;
}

// The number `text` spells in decimal digits, or 0 when it spells none.
unsigned long long Number(std::string_view text) {
  if (text.empty() || text.size() > kMaxNumberDigits) {
    return 0;
  }
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return 0;
    }
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  return value;
}

// The views point into `text`, so they must not outlive its bytes. A final newline adds no empty
// line, but a blank line in between is kept.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// The first line, "program pid host", as every version writes it.
bool ReadFirstLine(std::string_view line, ClaimText& claim) {
  const size_t first = line.find(' ');
  // "markbook 812 lab-3" has its spaces at 8 and 12, and all after the second is the host. Without
  // a first space the second search is skipped, since npos + 1 would wrap to 0 and start over.
  const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos || second + 1 >= line.size()) {
    return false;
  }
  claim.program = CleanField(line.substr(0, first), kMaxProgramBytes, IsNameByte);
  claim.pid = static_cast<long long>(Number(line.substr(first + 1, second - first - 1)));
  claim.host = CleanField(line.substr(second + 1), kMaxHostBytes, IsPlainByte);
  return true;
}

void ReadKeyLine(std::string_view line, ClaimText& claim) {
  const size_t space = line.find(' ');
  // Lines has trimmed trailing spaces, so a "user " line with no value ends up here and leaves the
  // field empty instead of "?".
  if (space == std::string_view::npos) {
    return;
  }
  const std::string_view key = line.substr(0, space);
  const std::string_view value = line.substr(space + 1);
  // Unknown keys are ignored, and when a key is repeated the last line wins.
  if (key == "user") {
    claim.user = CleanField(value, kMaxUserBytes, IsNameByte);
  } else if (key == "start") {
    claim.start_ticks = Number(value);
  } else if (key == "boot") {
    claim.boot = CleanField(value, kMaxBootBytes, IsBootByte);
  }
}

}  // namespace

// ParseClaim relies on this order and on the single spaces: a space inside `program` would shift
// the pid and host when read back.
std::string FormatClaim(const ClaimText& claim) {
  return claim.program + " " + std::to_string(claim.pid) + " " + claim.host + "\nuser " +
         claim.user + "\nstart " + std::to_string(claim.start_ticks) + "\nboot " + claim.boot +
         "\n";
}

ClaimText ParseClaim(std::string_view bytes) {
  ClaimText claim;
  const std::vector<std::string_view> lines = Lines(bytes.substr(0, kMaxClaimBytes));
  // ReadFirstLine decides alone whether the claim is named; bad lines after it cost only their own
  // field.
  if (lines.empty() || !ReadFirstLine(lines.front(), claim)) {
    return ClaimText{};
  }
  claim.named = true;
  for (size_t at = 1; at < lines.size(); ++at) {
    ReadKeyLine(lines[at], claim);
  }
  return claim;
}

std::string ClaimAgeText(long long seconds) {
  constexpr long long kMinute = 60;
  constexpr long long kHour = 60 * kMinute;
  constexpr long long kDay = 24 * kHour;
  // Negative ages also land here.
  if (seconds < kMinute) {
    return "just now";
  }
  if (seconds < kHour) {
    return std::to_string(seconds / kMinute) + " min ago";
  }
  // Hours run on to two days, so the day count is never 1: 172799 seconds give "47 h ago", 172800
  // give "2 days ago".
  if (seconds < 2 * kDay) {
    return std::to_string(seconds / kHour) + " h ago";
  }
  return std::to_string(seconds / kDay) + " days ago";
}

std::string ClaimHolderText(const ClaimText& claim, std::string_view age) {
  if (!claim.named) {
    return "another program (not yet named in its lock file)";
  }
  std::string text = claim.program;
  if (!claim.user.empty()) {
    text += " of " + claim.user;
  }
  // Number gives 0 for a pid that is not a number, which is shown as "?".
  text += " (process " + (claim.pid > 0 ? std::to_string(claim.pid) : std::string("?")) + " on " +
          claim.host;
  if (!age.empty()) {
    text += ", " + std::string(age);
  }
  return text + ")";
}

}  // namespace mb
