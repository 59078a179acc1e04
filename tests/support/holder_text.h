#pragma once

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace mb::test {

inline std::string ThisUserName() {
  const struct passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : "uid" + std::to_string(geteuid());
}

inline std::string ThisHostName() {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return host;
}

// How a lock file made by `program` in process `pid` of this user and host names its holder.
inline std::string HolderText(pid_t pid, const std::string& program = "markbook") {
  return program + " of " + ThisUserName() + " (process " + std::to_string(pid) + " on " +
         ThisHostName() + ")";
}

}  // namespace mb::test
