/*
 * Forks a child that gives up root, runs the body and sends its string back through a pipe, which
 * the parent drains before it reaps the child and keeps only if the exit status is 0.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mb::test {
namespace {

bool DropPrivileges() {
  if (geteuid() != 0) {
    return true;
  }
  // Groups go first and the user id last: once that is no longer root, the process may not change
  // the others.
  return setgroups(0, nullptr) == 0 &&
         setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
         setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 && geteuid() != 0;
}

void WriteWhole(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      return;
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::optional<std::string> RunUnprivileged(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) {
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    if (!DropPrivileges()) {
      _exit(125);
    }
    WriteWhole(fds[1], body());
    _exit(0);  // no exit handlers: the parent's test state must not be torn down twice
  }
  // The read loop meets end of file only when every write end is closed, this one included.
  close(fds[1]);
  std::string result;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
    result.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return result;
}

}  // namespace mb::test
