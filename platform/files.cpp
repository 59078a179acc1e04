#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace mb {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they name, so that saving replaces the target and keeps
// the link. A dangling link gives the path it points to.
bool ResolveLinks(const std::string& path, std::string& target, int& error_number) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return true;
    }
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t length = readlink(target.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
      error_number = errno;
      return false;
    }
    std::string link(buffer.data(), static_cast<size_t>(length));
    if (!link.empty() && link[0] != '/') {
      const size_t slash = target.rfind('/');
      link = slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
    }
    target = link;
  }
  error_number = ELOOP;
  return false;
}

bool WriteAll(int fd, std::string_view bytes, int& error_number) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      error_number = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The system would cut such a name at the zero byte and use some other file.
bool HasZeroByte(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

FileError ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  // Without O_NONBLOCK, opening a pipe that nobody writes to would wait for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    // Only files hold records; a folder is reported by the read below.
    close(fd);
    return FileError{FileStep::kOpen, EINVAL};
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int error_number = errno;
      close(fd);
      return FileError{FileStep::kRead, error_number};
    }
    if (n == 0) {
      break;
    }
    if (bytes.size() + static_cast<size_t>(n) > kMaxReadBytes) {
      close(fd);
      bytes.clear();
      return FileError{FileStep::kRead, EFBIG};
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return FileError{};
}

FileError ReplaceFile(const std::string& path, std::string_view bytes) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  std::string target;
  int error_number = 0;
  if (!ResolveLinks(path, target, error_number)) {
    return FileError{FileStep::kOpen, error_number};
  }
  const std::string folder = FolderOf(target);
  struct stat folder_st;
  if (stat(folder.c_str(), &folder_st) != 0) {
    return FileError{FileStep::kOpen, errno};
  }
  // The superuser passes every permission check of the kernel; the bits still say "keep out".
  if ((folder_st.st_mode & kAnyWrite) == 0 || access(folder.c_str(), W_OK) != 0) {
    return FileError{FileStep::kOpen, EACCES};
  }
  struct stat old_st;
  const bool exists = stat(target.c_str(), &old_st) == 0;
  if (exists) {
    if (S_ISDIR(old_st.st_mode)) {
      return FileError{FileStep::kOpen, EISDIR};
    }
    if (!S_ISREG(old_st.st_mode)) {
      return FileError{FileStep::kOpen, EINVAL};
    }
    if ((old_st.st_mode & kAnyWrite) == 0 || access(target.c_str(), W_OK) != 0) {
      return FileError{FileStep::kOpen, EACCES};
    }
  }

  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // The temporary name is 8 bytes longer than the file's own; cut it so that a file whose name
  // is as long as the system allows can still be saved.
  constexpr size_t kTempExtraBytes = 8;
  const size_t base_room = NAME_MAX > kTempExtraBytes ? NAME_MAX - kTempExtraBytes : 1;
  std::string temp = prefix + "." + base.substr(0, base_room) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  const auto fail = [&](FileStep step, int number) {
    close(fd);
    unlink(temp.c_str());
    return FileError{step, number};
  };
  const mode_t mode = exists ? (old_st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (fchmod(fd, mode) != 0) {
    return fail(FileStep::kWrite, errno);
  }
  if (exists) {
    // Only the superuser may give the file away; for anyone else the owner is already right.
    [[maybe_unused]] const int ignored = fchown(fd, old_st.st_uid, old_st.st_gid);
  }
  if (!WriteAll(fd, bytes, error_number)) {
    return fail(FileStep::kWrite, error_number);
  }
  if (fsync(fd) != 0) {
    return fail(FileStep::kWrite, errno);
  }
  if (close(fd) != 0) {
    const int close_error = errno;
    unlink(temp.c_str());
    return FileError{FileStep::kWrite, close_error};
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int rename_error = errno;
    unlink(temp.c_str());
    return FileError{FileStep::kWrite, rename_error};
  }
  // The rename itself becomes durable with the folder; a failure here loses nothing already done.
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    fsync(folder_fd);
    close(folder_fd);
  }
  return FileError{};
}

std::string SystemReason(int error_number) {
  return std::strerror(error_number);
}

}  // namespace mb
