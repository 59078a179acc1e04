#pragma once

#include <string>
#include <vector>

namespace mb {

// Replaces this process with `program`, looked up on the PATH, with the given arguments.
// Returns only when the program could not be started, with the errno of the failure.
int ExecProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace mb
