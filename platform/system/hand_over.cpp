/*
 * Finds a program beside the running one and replaces this process with a program. ProgramBeside
 * gives either a path with a slash, which execvp runs as it stands, or a bare name, which execvp
 * looks up on the PATH.
 */
#include "platform/system/hand_over.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/path_parts.h"
#include "platform/system/system_calls.h"

namespace mb {

int ExecProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // Two more than the arguments: the program's name as argv[0] and the closing null pointer.
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  ActiveSystemCalls().execvp(program.c_str(), argv.data());
  return errno;
}

std::string ExecutableFolder() {
  std::vector<char> buffer(4096);
  const ssize_t length =
      ActiveSystemCalls().readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) {
    return ".";
  }
  // readlink writes no closing zero byte, so the length it returned marks the end.
  std::string path(buffer.data(), static_cast<size_t>(length));
  return FolderOf(path);
}

}  // namespace mb

namespace mb {

std::string ProgramBeside(const std::string& name) {
  const std::string folder = ExecutableFolder();
  if (folder == ".") {
    return name;  // the running program could not be found; the current folder is no stand-in
  }
  const std::string beside = folder + "/" + name;
  struct stat info {};
  if (ActiveSystemCalls().stat(beside.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      ActiveSystemCalls().access(beside.c_str(), X_OK) == 0) {
    return beside;
  }
  return name;
}

}  // namespace mb
