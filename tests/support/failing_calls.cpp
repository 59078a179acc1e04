/*
 * Builds a system-call table in which one named call fails with a chosen errno while the others,
 * apart from execvp, stay real. Calls that take a path can be narrowed to paths containing a given
 * text; calls on a descriptor or an open folder fail whenever they are made. The replacements are
 * plain functions, so the errno and the text sit in one global that is filled while the table is
 * built. Only the latest fault's settings are in force.
 */
#include "support/failing_calls.h"

#include <cassert>
#include <cerrno>
#include <cstring>

namespace mb::test {
namespace {

// An empty `path_part` means that the fault applies to every path.
struct Fault {
  int error_number = 0;
  std::string path_part;
};

Fault g_fault;

const SystemCalls& Real() {
  return RealSystemCalls();
}

// Decides for calls that take a path, and sets errno only when it returns true. With the part
// ".slb", "x/good.slb" is hit and "x/notes.txt" goes on to the real call. A null path is hit only
// when no part was given.
bool Hits(const char* path) {
  if (!g_fault.path_part.empty() &&
      (path == nullptr || std::strstr(path, g_fault.path_part.c_str()) == nullptr)) {
    return false;
  }
  errno = g_fault.error_number;
  return true;
}

int FailOpen(const char* path, int flags, mode_t mode) {
  return Hits(path) ? -1 : Real().open(path, flags, mode);
}
// Only the name as passed is compared; the folder behind `folder_fd` plays no part in the match.
int FailOpenat(int folder_fd, const char* name, int flags, mode_t mode) {
  return Hits(name) ? -1 : Real().openat(folder_fd, name, flags, mode);
}
// Matched against the template, before its trailing X characters are replaced, so a part cannot
// aim at the generated name.
int FailMkstemp(char* path_template) {
  return Hits(path_template) ? -1 : Real().mkstemp(path_template);
}
// Fails on every descriptor, whatever `path_part` says, and leaves the caller's buffer untouched.
ssize_t FailRead(int, void*, size_t) {
  errno = g_fault.error_number;
  return -1;
}
ssize_t FailWrite(int, const void*, size_t) {
  errno = g_fault.error_number;
  return -1;
}
off_t FailLseek(int, off_t, int) {
  errno = g_fault.error_number;
  return -1;
}
int FailFsync(int) {
  errno = g_fault.error_number;
  return -1;
}
int FailClose(int fd) {
  // Done before errno is set, since the real call could overwrite it.
  Real().close(fd);  // Linux releases the descriptor even when close reports an error
  errno = g_fault.error_number;
  return -1;
}
int FailFstat(int, struct stat*) {
  errno = g_fault.error_number;
  return -1;
}
int FailStat(const char* path, struct stat* info) {
  return Hits(path) ? -1 : Real().stat(path, info);
}
int FailLstat(const char* path, struct stat* info) {
  return Hits(path) ? -1 : Real().lstat(path, info);
}
int FailFstatat(int folder_fd, const char* name, struct stat* info, int flags) {
  return Hits(name) ? -1 : Real().fstatat(folder_fd, name, info, flags);
}
int FailAccess(const char* path, int mode) {
  return Hits(path) ? -1 : Real().access(path, mode);
}
ssize_t FailReadlink(const char* path, char* buffer, size_t size) {
  return Hits(path) ? -1 : Real().readlink(path, buffer, size);
}
// Fails for every command, so reading flags fails just as setting them does.
int FailFcntl(int, int, int) {
  errno = g_fault.error_number;
  return -1;
}
int FailFchmod(int, mode_t) {
  errno = g_fault.error_number;
  return -1;
}
int FailFchown(int, uid_t, gid_t) {
  errno = g_fault.error_number;
  return -1;
}
int FailFtruncate(int, off_t) {
  errno = g_fault.error_number;
  return -1;
}
int FailFutimens(int, const struct timespec*) {
  errno = g_fault.error_number;
  return -1;
}
int FailLock(int, int, struct flock*) {
  errno = g_fault.error_number;
  return -1;
}
ssize_t FailFlistxattr(int, char*, size_t) {
  errno = g_fault.error_number;
  return -1;
}
ssize_t FailFgetxattr(int, const char*, void*, size_t) {
  errno = g_fault.error_number;
  return -1;
}
int FailFsetxattr(int, const char*, const void*, size_t, int) {
  errno = g_fault.error_number;
  return -1;
}
int FailLink(const char* from, const char* to) {
  // Either name can trigger the fault. The `||` binds tighter than the `?:`, so the real link is
  // made only when neither name matches.
  return Hits(from) || Hits(to) ? -1 : Real().link(from, to);
}
int FailRename(const char* from, const char* to) {
  return Hits(from) || Hits(to) ? -1 : Real().rename(from, to);
}
int FailRenameat2(int from_folder, const char* from, int to_folder, const char* to,
                  unsigned int flags) {
  // As with rename, a match on the old or the new name is enough, and the real call then leaves
  // both names as they were.
  return Hits(from) || Hits(to) ? -1 : Real().renameat2(from_folder, from, to_folder, to, flags);
}
int FailLinkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  return Hits(from) || Hits(to) ? -1 : Real().linkat(from_folder, from, to_folder, to, flags);
}
int FailUnlinkat(int folder_fd, const char* name, int flags) {
  return Hits(name) ? -1 : Real().unlinkat(folder_fd, name, flags);
}
int FailMkdirat(int folder_fd, const char* name, mode_t mode) {
  return Hits(name) ? -1 : Real().mkdirat(folder_fd, name, mode);
}
ssize_t FailReadlinkat(int folder_fd, const char* name, char* buffer, size_t size) {
  return Hits(name) ? -1 : Real().readlinkat(folder_fd, name, buffer, size);
}
DIR* FailFdopendir(int) {
  errno = g_fault.error_number;
  return nullptr;
}
int FailUnlink(const char* path) {
  return Hits(path) ? -1 : Real().unlink(path);
}
int FailMkdir(const char* path, mode_t mode) {
  return Hits(path) ? -1 : Real().mkdir(path, mode);
}
int FailChdir(const char* path) {
  return Hits(path) ? -1 : Real().chdir(path);
}
DIR* FailOpendir(const char* path) {
  // The failure value of this call is a null pointer, not -1.
  return Hits(path) ? nullptr : Real().opendir(path);
}
struct dirent* FailReaddir(DIR*) {
  // readdir also returns null at the end of a folder, so errno is all that lets a caller tell this
  // failure from a normal end.
  errno = g_fault.error_number;
  return nullptr;
}
int FailClosedir(DIR* folder) {
  // The folder is really closed, so a test that runs into this fault leaks no descriptor.
  Real().closedir(folder);
  errno = g_fault.error_number;
  return -1;
}
int FailExecvp(const char* program, char* const argv[]) {
  // Never the real call: a test process that replaced itself would vanish.
  static_cast<void>(program);
  static_cast<void>(argv);
  errno = g_fault.error_number;
  return -1;
}

// Picks the replacement by the name of the table entry and starts from the real table, so entries
// not named keep working.
SystemCalls FaultyTable(std::string_view call, int error_number, std::string_view path_part) {
  // The text is copied into a string because the view may not outlive this call, while the fault
  // is consulted at each later one.
  g_fault = Fault{error_number, std::string(path_part)};
  SystemCalls calls = Real();
  calls.execvp = FailExecvp;  // a fault on any other call must not start a program either
  bool known = true;
  if (call == "open") {
    calls.open = FailOpen;
  } else if (call == "openat") {
    calls.openat = FailOpenat;
  } else if (call == "mkstemp") {
    calls.mkstemp = FailMkstemp;
  } else if (call == "read") {
    calls.read = FailRead;
  } else if (call == "write") {
    calls.write = FailWrite;
  } else if (call == "lseek") {
    calls.lseek = FailLseek;
  } else if (call == "fsync") {
    calls.fsync = FailFsync;
  } else if (call == "close") {
    calls.close = FailClose;
  } else if (call == "fstat") {
    calls.fstat = FailFstat;
  } else if (call == "stat") {
    calls.stat = FailStat;
  } else if (call == "lstat") {
    calls.lstat = FailLstat;
  } else if (call == "fstatat") {
    calls.fstatat = FailFstatat;
  } else if (call == "access") {
    calls.access = FailAccess;
  } else if (call == "readlink") {
    calls.readlink = FailReadlink;
  } else if (call == "fcntl") {
    calls.fcntl = FailFcntl;
  } else if (call == "fchmod") {
    calls.fchmod = FailFchmod;
  } else if (call == "fchown") {
    calls.fchown = FailFchown;
  } else if (call == "ftruncate") {
    calls.ftruncate = FailFtruncate;
  } else if (call == "futimens") {
    calls.futimens = FailFutimens;
  } else if (call == "lock") {
    calls.lock = FailLock;
  } else if (call == "flistxattr") {
    calls.flistxattr = FailFlistxattr;
  } else if (call == "fgetxattr") {
    calls.fgetxattr = FailFgetxattr;
  } else if (call == "fsetxattr") {
    calls.fsetxattr = FailFsetxattr;
  } else if (call == "link") {
    calls.link = FailLink;
  } else if (call == "rename") {
    calls.rename = FailRename;
  } else if (call == "renameat2") {
    calls.renameat2 = FailRenameat2;
  } else if (call == "linkat") {
    calls.linkat = FailLinkat;
  } else if (call == "unlinkat") {
    calls.unlinkat = FailUnlinkat;
  } else if (call == "mkdirat") {
    calls.mkdirat = FailMkdirat;
  } else if (call == "readlinkat") {
    calls.readlinkat = FailReadlinkat;
  } else if (call == "fdopendir") {
    calls.fdopendir = FailFdopendir;
  } else if (call == "unlink") {
    calls.unlink = FailUnlink;
  } else if (call == "mkdir") {
    calls.mkdir = FailMkdir;
  } else if (call == "chdir") {
    calls.chdir = FailChdir;
  } else if (call == "opendir") {
    calls.opendir = FailOpendir;
  } else if (call == "readdir") {
    calls.readdir = FailReaddir;
  } else if (call == "closedir") {
    // execvp needs no branch of its own, because its replacement is already in place; the test
    // below only keeps it from counting as unknown.
    calls.closedir = FailClosedir;
  } else if (call != "execvp") {
    known = false;
  }
  // A misspelt name stops a debug build here; otherwise the test would run on with no fault set.
  assert(known && "no such system call in the table");
  // With NDEBUG the assert vanishes, and this keeps `known` from being reported as unused.
  static_cast<void>(known);
  return calls;
}

}  // namespace

// The fault is filled in while the argument of `swap` is evaluated, so it is complete before the
// new table takes effect.
ScopedCallFault::ScopedCallFault(std::string_view call, int error_number,
                                 std::string_view path_part)
    : swap(FaultyTable(call, error_number, path_part)) {}

}  // namespace mb::test
