#pragma once

#include <string>
#include <vector>

namespace mb {

// Replaces this process with `program`, looked up on the PATH, with the given arguments.
// Returns only when the program could not be started, with the errno of the failure.
int ExecProgram(const std::string& program, const std::vector<std::string>& args);

// The program `name` beside the running one (in ExecutableFolder) when an executable file of
// that name is there, else plain `name`, for ExecProgram to look up on the PATH.
std::string ProgramBeside(const std::string& name);

// The folder holding the running program (that of /proc/self/exe), or "." when it cannot be told.
std::string ExecutableFolder();

}  // namespace mb
