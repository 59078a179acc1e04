/*
 * Offers DOS-style file services on top of the POSIX calls of ActiveSystemCalls. They return 0 or
 * a DOS error number; for a failed system call, DosErrorFromErrno must get errno before another
 * call can change it. A handle is the plain file descriptor that DosOpenFile stores, and reading,
 * seeking and closing pass it on unchanged.
 */
#include "platform/system/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/system/path_parts.h"
#include "platform/system/system_calls.h"

namespace mb {

int DosErrorFromErrno(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    default:
      return kDosGeneralFailure;
  }
}

int DosFindFirstFile(const char* path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file passes, while a dangling one fails
  // with ENOENT and gives 2.
  if (ActiveSystemCalls().stat(path, &info) != 0) {
    return DosErrorFromErrno(errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return kDosNoMoreFiles;
  }
  // A dot-named file is this platform's hidden file, which attribute 0 does not match.
  const std::string_view base = SplitPath(path).name;
  if (!base.empty() && base.front() == '.') {
    return kDosNoMoreFiles;
  }
  return 0;
}

int DosOpenFile(const char* path, DosAccess access, int& handle) {
  int flags = O_CLOEXEC;
  switch (access) {
    case DosAccess::kRead:
      flags |= O_RDONLY;
      break;
    case DosAccess::kWrite:
      flags |= O_WRONLY;
      break;
    case DosAccess::kReadWrite:
      flags |= O_RDWR;
      break;
  }
  int fd = -1;
  do {
    fd = ActiveSystemCalls().open(path, flags, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return DosErrorFromErrno(errno);
  }
  // Written only on success; after a failed open the caller's handle keeps its old value.
  handle = fd;
  return 0;
}

int DosReadFile(int handle, uint8_t* buffer, size_t count, size_t& bytes_read) {
  bytes_read = 0;
  // One read may deliver less than asked: with count 512 and 200 bytes from the first read, the
  // next asks for 312 at buffer + 200. On an error, bytes_read still counts what arrived before
  // it.
  while (bytes_read < count) {
    const ssize_t got = ActiveSystemCalls().read(handle, buffer + bytes_read, count - bytes_read);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return DosErrorFromErrno(errno);
    }
    if (got == 0) {
      break;
    }
    bytes_read += static_cast<size_t>(got);
  }
  return 0;
}

int DosSeekFile(int handle, uint32_t offset_bytes) {
  // An offset past the end is no error for a regular file; the next read then succeeds with 0
  // bytes.
  if (ActiveSystemCalls().lseek(handle, static_cast<off_t>(offset_bytes), SEEK_SET) < 0) {
    return DosErrorFromErrno(errno);
  }
  return 0;
}

int DosCloseFile(int handle) {
  // Linux releases the descriptor even when close fails, so EINTR must not be retried.
  if (ActiveSystemCalls().close(handle) != 0) {
    return DosErrorFromErrno(errno);
  }
  return 0;
}

}  // namespace mb
