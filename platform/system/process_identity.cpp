#include "platform/system/process_identity.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <string>

#include "platform/system/system_calls.h"

namespace mb {
namespace {

// Up to `limit` bytes of a small file of /proc; empty when it cannot be read.
std::string ReadProcFile(const std::string& path, size_t limit) {
  SystemCalls& calls = ActiveSystemCalls();
  const int fd = calls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) {
    return {};
  }
  std::string text(limit, '\0');
  size_t got = 0;
  while (got < limit) {
    const ssize_t part = calls.read(fd, text.data() + got, limit - got);
    if (part <= 0) {
      break;
    }
    got += static_cast<size_t>(part);
  }
  calls.close(fd);
  text.resize(got);
  return text;
}

// The start of process `pid` in clock ticks since boot (field 22 of /proc/PID/stat, counted
// after the program name, which may hold spaces and brackets); 0 when it cannot be read.
unsigned long long StartTicks(long long pid) {
  const std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat", 1024);
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) {
    return 0;
  }
  constexpr int kSpacesToStart = 19;  // from the one before field 3 (state) to field 22
  size_t at = name_end + 1;
  for (int field = 0; field < kSpacesToStart && at != std::string::npos; ++field) {
    at = stat.find(' ', at + 1);
  }
  if (at == std::string::npos) {
    return 0;
  }
  unsigned long long ticks = 0;
  for (size_t i = at + 1; i < stat.size() && stat[i] >= '0' && stat[i] <= '9'; ++i) {
    ticks = ticks * 10 + static_cast<unsigned long long>(stat[i] - '0');
  }
  return ticks;
}

std::string BootId() {
  std::string id = ReadProcFile("/proc/sys/kernel/random/boot_id", 64);
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
    id.pop_back();
  }
  return id;
}

std::string HostName() {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') {
    return "unknown-host";
  }
  return host;
}

std::string UserName() {
  const uid_t uid = geteuid();
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  return "uid" + std::to_string(uid);
}

bool ProcessExists(long long pid) {
  if (pid <= 0 || pid > INT_MAX) {
    return false;
  }
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

ClaimText ThisRunClaim(std::string_view program) {
  ClaimText claim;
  claim.named = true;
  claim.program = std::string(program);
  claim.user = UserName();
  claim.host = HostName();
  claim.boot = BootId();
  claim.pid = getpid();
  claim.start_ticks = StartTicks(claim.pid);
  return claim;
}

ClaimedProcess FindClaimedProcess(const ClaimText& claim) {
  if (!claim.named || claim.host != HostName()) {
    return ClaimedProcess::kOtherHost;
  }
  if (!claim.boot.empty() && claim.boot != "?" && claim.boot != BootId()) {
    return ClaimedProcess::kGone;  // the host started again since, ending every run of before
  }
  if (!ProcessExists(claim.pid)) {
    return ClaimedProcess::kGone;
  }
  if (claim.start_ticks == 0) {
    return ClaimedProcess::kAlive;
  }
  const unsigned long long start = StartTicks(claim.pid);
  // A process whose start is hidden (/proc mounted with hidepid) may be the claimed one.
  return start == 0 || start == claim.start_ticks ? ClaimedProcess::kAlive : ClaimedProcess::kGone;
}

}  // namespace mb
