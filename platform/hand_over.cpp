/*
 * Hands the process to another program through an argument array that points into the caller's
 * strings.
 */
#include "platform/hand_over.h"

#include <unistd.h>

#include <cerrno>

namespace mb {

int ExecProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // Two extra slots hold the program name and the closing null: 3 arguments need 5.
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  execvp(program.c_str(), argv.data());
  return errno;
}

}  // namespace mb
