/*
 * Keeps one process-wide table of function pointers through which file and program calls can be
 * redirected. The table starts as a copy of a constant one holding the system's functions, and
 * callers reach it by reference. A scoped object overwrites its contents and later copies the old
 * ones back, so nested scopes must end in the reverse order of their creation.
 */
#include "platform/system/system_calls.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace mb {
namespace {

// open, openat and fcntl take their last argument through varargs, which a pointer cannot name.
int OpenFile(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

int OpenFileAt(int folder_fd, const char* name, int flags, mode_t mode) {
  return ::openat(folder_fd, name, flags, mode);
}

int ControlFile(int fd, int command, int argument) {
  return ::fcntl(fd, command, argument);
}

int LockRegion(int fd, int command, struct flock* region) {
  return ::fcntl(fd, command, region);
}

// Entries must follow the struct's declaration order, and one left out would be a null pointer.
// posix_fadvise returns its error number and leaves errno alone, unlike open or write.
constexpr SystemCalls kRealCalls = {
    .open = OpenFile,
    .openat = OpenFileAt,
    .mkstemp = ::mkstemp,
    .read = ::read,
    .write = ::write,
    .lseek = ::lseek,
    .fsync = ::fsync,
    .close = ::close,
    .fstat = ::fstat,
    .stat = ::stat,
    .lstat = ::lstat,
    .fstatat = ::fstatat,
    .access = ::access,
    .readlink = ::readlink,
    .fcntl = ControlFile,
    .fchmod = ::fchmod,
    .fchown = ::fchown,
    .ftruncate = ::ftruncate,
    .futimens = ::futimens,
    .lock = LockRegion,
    .flistxattr = ::flistxattr,
    .fgetxattr = ::fgetxattr,
    .fsetxattr = ::fsetxattr,
    .link = ::link,
    .rename = ::rename,
    .renameat2 = ::renameat2,
    .linkat = ::linkat,
    .unlink = ::unlink,
    .unlinkat = ::unlinkat,
    .mkdir = ::mkdir,
    .mkdirat = ::mkdirat,
    .readlinkat = ::readlinkat,
    .fdopendir = ::fdopendir,
    .chdir = ::chdir,
    .realpath = ::realpath,
    .opendir = ::opendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    .execvp = ::execvp,
    .clock_gettime = ::clock_gettime,
    .sched_getaffinity = ::sched_getaffinity,
    .statfs = ::statfs,
    .fadvise = ::posix_fadvise,
};

SystemCalls g_active = kRealCalls;

}  // namespace

const SystemCalls& RealSystemCalls() {
  return kRealCalls;
}

SystemCalls& ActiveSystemCalls() {
  return g_active;
}

// The old table is copied before the body overwrites it in place, so references from
// ActiveSystemCalls stay valid and see the new entries.
ScopedSystemCalls::ScopedSystemCalls(const SystemCalls& calls) : saved(g_active) {
  g_active = calls;
}

ScopedSystemCalls::~ScopedSystemCalls() {
  g_active = saved;
}

}  // namespace mb
