#include "platform/system/fresh_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/system/file_internals.h"
#include "platform/system/file_system_kind.h"

namespace mb {
namespace {

// O_DIRECT wants the buffer, the count and the offset aligned to the device's block; a page
// covers every block size in use.
constexpr size_t kAlignment = 4096;
constexpr size_t kPieceBytes = 65536;

struct FreeBuffer {
  void operator()(char* buffer) const { std::free(buffer); }
};

int OpenDirect(const std::string& path) {
  // Without O_NONBLOCK, opening a pipe that nobody writes to would wait for ever.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const int fd = Sys().open(path.c_str(), kFlags | O_DIRECT, 0);
  // A file system that takes no O_DIRECT says so at the open.
  return fd >= 0 || errno != EINVAL ? fd : Sys().open(path.c_str(), kFlags, 0);
}

// Takes O_DIRECT off the open file; false (errno as it was) when it had none or keeps it.
bool DropDirect(int fd) {
  const int error_number = errno;
  const int flags = Sys().fcntl(fd, F_GETFL, 0);
  if (flags < 0 || (flags & O_DIRECT) == 0 || Sys().fcntl(fd, F_SETFL, flags & ~O_DIRECT) != 0) {
    errno = error_number;
    return false;
  }
  return true;
}

// A read that O_DIRECT refuses (EINVAL: the file system wants other alignment) is made again
// without it.
ssize_t ReadPiece(int fd, char* buffer, size_t count) {
  for (;;) {
    const ssize_t n = Sys().read(fd, buffer, count);
    if (n >= 0) {
      return n;
    }
    if (errno != EINTR && (errno != EINVAL || !DropDirect(fd))) {
      return -1;
    }
  }
}

// Reads the open file to its end, however short its size said it was.
FileError ReadToEnd(int fd, std::string& bytes) {
  const std::unique_ptr<char, FreeBuffer> buffer(
      static_cast<char*>(std::aligned_alloc(kAlignment, kPieceBytes)));
  if (!buffer) {
    return FileError{FileStep::kRead, ENOMEM};
  }
  for (;;) {
    const ssize_t got = ReadPiece(fd, buffer.get(), kPieceBytes);
    if (got < 0) {
      return FileError{FileStep::kRead, errno};
    }
    if (got == 0) {
      return FileError{};
    }
    if (bytes.size() + static_cast<size_t>(got) > kMaxReadBytes) {
      return FileError{FileStep::kRead, EFBIG};
    }
    bytes.append(buffer.get(), static_cast<size_t>(got));
  }
}

FileError ReadOpenFresh(int fd, std::string& bytes) {
  // The fstat after the open asks the server for the attributes again where a cache allows it.
  struct stat st {};
  if (Sys().fstat(fd, &st) != 0) {
    return FileError{FileStep::kOpen, errno};
  }
  if (S_ISDIR(st.st_mode)) {
    return FileError{FileStep::kRead, EISDIR};
  }
  if (!S_ISREG(st.st_mode)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  if (static_cast<size_t>(st.st_size) > kMaxReadBytes) {
    return FileError{FileStep::kRead, EFBIG};
  }
  // Pages another PC's write made stale are dropped, so that they are read from the server.
  Sys().fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  bytes.reserve(static_cast<size_t>(st.st_size));
  return ReadToEnd(fd, bytes);
}

}  // namespace

FileError ReadFileFresh(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (!IsNetworkFileSystem(FileSystemKindOf(path))) {
    return ReadWholeFile(path, bytes);
  }
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  const int fd = OpenDirect(path);
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  const FileError read = ReadOpenFresh(fd, bytes);
  Sys().close(fd);
  if (!read.ok()) {
    bytes.clear();
  }
  return read;
}

}  // namespace mb
