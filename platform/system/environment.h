#pragma once

#include <optional>
#include <string>

namespace mb {

// Sets an environment variable of this process, for the programs it starts. False when the
// name is empty or holds "=", or memory runs out.
bool SetEnvironmentVariable(const std::string& name, const std::string& value);

// The value of an environment variable, which is then removed, so that it reaches no program
// this one starts. Empty when it is not set.
std::optional<std::string> TakeEnvironmentVariable(const std::string& name);

}  // namespace mb
