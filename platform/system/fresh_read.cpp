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

struct FreeBuffer {
  void operator()(char* buffer) const { std::free(buffer); }
};

// Without O_NONBLOCK, opening a pipe that nobody writes to would wait for ever.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

int OpenDirect(const std::string& path) {
  const int fd = Sys().open(path.c_str(), kOpenFlags | O_DIRECT, 0);
  // A file system that takes no O_DIRECT says so at the open.
  return fd >= 0 || errno != EINVAL ? fd : Sys().open(path.c_str(), kOpenFlags, 0);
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

// The fstat after the open, which asks the server for the attributes again where its cache
// allows; only a regular file within the limit is read.
FileError CheckOpenFile(int fd, size_t& size) {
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
  size = static_cast<size_t>(st.st_size);
  return FileError{};
}

// Reads the open file piece by piece into `take`. On a network file system it goes on to the
// end, however short the size said the file was; on a local disk a short read within the size is
// the end, so that an ordinary record costs one read.
FileError ReadPieces(int fd, bool network, size_t size, const PieceSink& take) {
  const std::unique_ptr<char, FreeBuffer> buffer(
      static_cast<char*>(std::aligned_alloc(kAlignment, kFreshPieceBytes)));
  if (!buffer) {
    return FileError{FileStep::kRead, ENOMEM};
  }
  size_t total = 0;
  for (;;) {
    const ssize_t got = ReadPiece(fd, buffer.get(), kFreshPieceBytes);
    if (got < 0) {
      return FileError{FileStep::kRead, errno};
    }
    if (got == 0) {
      return FileError{};
    }
    total += static_cast<size_t>(got);
    if (total > kMaxReadBytes) {
      return FileError{FileStep::kRead, EFBIG};
    }
    if (!take(std::string_view(buffer.get(), static_cast<size_t>(got)))) {
      return FileError{};
    }
    if (!network && static_cast<size_t>(got) < kFreshPieceBytes && total <= size) {
      return FileError{};
    }
  }
}

FileError ReadFresh(const std::string& path, const PieceSink& take, std::string* sized) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  const bool network = IsNetworkFileSystem(FileSystemKindOf(path));
  const int fd = network ? OpenDirect(path) : Sys().open(path.c_str(), kOpenFlags, 0);
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  size_t size = 0;
  FileError error = CheckOpenFile(fd, size);
  if (error.ok()) {
    if (network) {
      // Pages another PC's write made stale are dropped, so that they are read from the server.
      Sys().fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    if (sized != nullptr) {
      sized->reserve(size);
    }
    error = ReadPieces(fd, network, size, take);
  }
  Sys().close(fd);
  return error;
}

}  // namespace

FileError ReadFileFresh(const std::string& path, std::string& bytes) {
  bytes.clear();
  const FileError error = ReadFresh(
      path,
      [&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
      },
      &bytes);
  if (!error.ok()) {
    bytes.clear();
    bytes.shrink_to_fit();
  }
  return error;
}

FileError ReadFileFreshInPieces(const std::string& path, const PieceSink& take) {
  return ReadFresh(path, take, nullptr);
}

}  // namespace mb
