/*
 * Lists folders and reads regular files through the replaceable system calls, reporting each
 * failure as the step that failed with its errno. A caller may open a folder first and then open
 * files relative to its descriptor, or pass a closed folder to open by plain path. An opened file
 * carries the size seen at opening, which the whole-file read uses to size its buffer and to
 * notice growth. Opening into a folder or file object first closes what it held.
 */
#include "platform/system/readable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/system/system_calls.h"

namespace mb {
namespace {

SystemCalls& Sys() {
  return ActiveSystemCalls();
}

bool HasZeroByte(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

PathKind KindOfMode(mode_t mode) {
  return S_ISREG(mode) ? PathKind::kFile : S_ISDIR(mode) ? PathKind::kFolder : PathKind::kOther;
}

}  // namespace

FileError OpenFolderAt(const std::string& path, OpenFolder& folder) {
  CloseFolder(folder);
  // c_str() would end at the zero byte, so the system would open a shorter path than the one asked
  // for.
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  folder.listing = Sys().opendir(path.c_str());
  if (folder.listing == nullptr) {
    return FileError{FileStep::kOpen, errno};
  }
  // The descriptor belongs to the listing: closedir ends both, so it must never be closed by
  // itself.
  folder.fd = dirfd(folder.listing);
  return FileError{};
}

void CloseFolder(OpenFolder& folder) {
  if (folder.listing != nullptr) {
    Sys().closedir(folder.listing);
    folder.listing = nullptr;
    folder.fd = -1;
  }
}

FileError ListFolderEntries(const OpenFolder& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  for (;;) {
    // readdir tells the end from a failure only by errno.
    errno = 0;
    const dirent* item = Sys().readdir(folder.listing);
    if (item == nullptr) {
      break;
    }
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    // An entry starts as kOther without an error, so sockets, pipes and devices need no branch
    // below.
    FolderEntry& entry = entries.emplace_back();
    entry.name = name;
    if (item->d_type == DT_REG) {
      entry.kind = PathKind::kFile;
    } else if (item->d_type == DT_DIR) {
      entry.kind = PathKind::kFolder;
    } else if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
      struct stat st {};
      // Flags of 0 follow a link to its target; a dangling link stays in the list with its errno
      // instead of failing the whole listing.
      if (Sys().fstatat(folder.fd, item->d_name, &st, 0) == 0) {
        entry.kind = KindOfMode(st.st_mode);
      } else {
        entry.error_number = errno;
      }
    }
  }
  if (errno != 0) {
    // Saved before clear(), since later calls may change errno; a listing that broke off returns
    // no names rather than some.
    const int error_number = errno;
    entries.clear();
    return FileError{FileStep::kRead, error_number};
  }
  return FileError{};
}

FileError OpenReadableFileIn(const OpenFolder& folder, const std::string& path, size_t limit,
                             ReadableFile& file) {
  CloseReadableFile(file);
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  // Without O_NONBLOCK, opening a pipe that nobody writes to would wait for ever; a regular file
  // ignores the flag, so it never needs clearing.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const int fd = folder.fd >= 0 ? Sys().openat(folder.fd, path.c_str(), kFlags, 0)
                                : Sys().open(path.c_str(), kFlags, 0);
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  struct stat st {};
  FileError refused;
  // Asked of the open descriptor, not the path, so the kind and size belong to the very file that
  // will be read even if the name is replaced.
  if (Sys().fstat(fd, &st) != 0) {
    refused = FileError{FileStep::kOpen, errno};
  } else if (S_ISDIR(st.st_mode)) {
    refused = FileError{FileStep::kRead, EISDIR};
  } else if (!S_ISREG(st.st_mode)) {
    refused = FileError{FileStep::kOpen, EINVAL};  // only files hold records
  } else if (static_cast<size_t>(st.st_size) > limit) {
    refused = FileError{FileStep::kRead, EFBIG};
  }
  if (!refused.ok()) {
    Sys().close(fd);
    return refused;
  }
  file.fd = fd;
  file.size = static_cast<size_t>(st.st_size);
  return FileError{};
}

FileError ReadSome(const ReadableFile& file, char* buffer, size_t count, size_t& got) {
  for (;;) {
    const ssize_t n = Sys().read(file.fd, buffer, count);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return FileError{};
    }
    // A signal that interrupts the read before any byte arrives is no failure, so the read is
    // repeated.
    if (errno != EINTR) {
      got = 0;
      return FileError{FileStep::kRead, errno};
    }
  }
}

FileError RewindFile(const ReadableFile& file) {
  if (Sys().lseek(file.fd, 0, SEEK_SET) < 0) {
    return FileError{FileStep::kRead, errno};
  }
  return FileError{};
}

void CloseReadableFile(ReadableFile& file) {
  if (file.fd >= 0) {
    Sys().close(file.fd);
    file.fd = -1;
  }
}

// Closes the file on success and on failure alike, and leaves `bytes` empty on failure. `limit`
// should be the one the file was opened with, so that the first buffer is at most one byte over
// it.
FileError ReadRestAndClose(ReadableFile& file, size_t limit, std::string& bytes) {
  // One byte more than the size: a short read then shows the end without another call.
  bytes.resize(file.size + 1);
  size_t done = 0;
  for (;;) {
    size_t got = 0;
    const FileError read = ReadSome(file, bytes.data() + done, bytes.size() - done, got);
    if (!read.ok()) {
      CloseReadableFile(file);
      bytes.clear();
      return read;
    }
    done += got;
    // For a size of 100 the buffer holds 101: a read of 100 ends here at once. Once byte 101 has
    // arrived the file has grown, and only a read of 0 ends the loop.
    if (done < bytes.size() && (got == 0 || done <= file.size)) {
      break;
    }
    if (done > limit) {
      CloseReadableFile(file);
      bytes.clear();
      return FileError{FileStep::kRead, EFBIG};
    }
    if (done == bytes.size()) {
      // The cap of limit + 1 leaves room for the one byte that proves the file too big: with a
      // limit of 150, 101 grows to 151, and filling that gives EFBIG above. As `done` is at most
      // `limit` here, the buffer always grows and no read asks for 0 bytes.
      bytes.resize(std::min(bytes.size() * 2, limit + 1));  // the file grew since it was opened
    }
  }
  CloseReadableFile(file);
  bytes.resize(done);
  return FileError{};
}

}  // namespace mb
