#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <ctime>

namespace mb {

// The system calls the platform makes for files and programs, as a table a test can swap so that
// any one of them fails. Each entry behaves as the call of the same name.
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int folder_fd, const char* name, int flags, mode_t mode);
  int (*mkstemp)(char* path_template);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  int (*lstat)(const char* path, struct stat* info);
  int (*fstatat)(int folder_fd, const char* name, struct stat* info, int flags);
  int (*access)(const char* path, int mode);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  int (*fcntl)(int fd, int command, int argument);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*ftruncate)(int fd, off_t length);
  int (*futimens)(int fd, const struct timespec times[2]);
  int (*lock)(int fd, int command, struct flock* region);  // fcntl with a lock region
  ssize_t (*flistxattr)(int fd, char* names, size_t size);
  ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
  int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
  int (*link)(const char* from, const char* to);
  int (*rename)(const char* from, const char* to);
  int (*renameat2)(int from_folder, const char* from, int to_folder, const char* to,
                   unsigned int flags);
  int (*linkat)(int from_folder, const char* from, int to_folder, const char* to, int flags);
  int (*unlink)(const char* path);
  int (*unlinkat)(int folder_fd, const char* name, int flags);
  int (*mkdir)(const char* path, mode_t mode);
  int (*mkdirat)(int folder_fd, const char* name, mode_t mode);
  ssize_t (*readlinkat)(int folder_fd, const char* name, char* buffer, size_t size);
  DIR* (*fdopendir)(int folder_fd);
  int (*chdir)(const char* path);
  char* (*realpath)(const char* path, char* resolved);
  DIR* (*opendir)(const char* path);
  struct dirent* (*readdir)(DIR* folder);
  int (*closedir)(DIR* folder);
  int (*execvp)(const char* program, char* const argv[]);
  int (*clock_gettime)(clockid_t clock, struct timespec* time);
  int (*sched_getaffinity)(pid_t process, size_t size, cpu_set_t* cores);
  int (*statfs)(const char* path, struct statfs* info);
  int (*fadvise)(int fd, off_t offset, off_t length, int advice);  // posix_fadvise
};

// The table of the system's own calls.
const SystemCalls& RealSystemCalls();

// The table the platform calls through; the real one unless a test swapped it.
SystemCalls& ActiveSystemCalls();

// Puts `calls` in place of the active table for its own lifetime, then restores the table it
// replaced, as a test's fault must not outlive the test.
struct ScopedSystemCalls {
  explicit ScopedSystemCalls(const SystemCalls& calls);
  ~ScopedSystemCalls();
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

  SystemCalls saved;
};

}  // namespace mb
