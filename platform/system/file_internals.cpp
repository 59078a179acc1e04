#include "platform/system/file_internals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/path_parts.h"

namespace mb {
namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

SystemCalls& Sys() {
  return ActiveSystemCalls();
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

std::string TemporaryStem(const std::string& target) {
  const PathParts parts = SplitPath(target);
  const std::string base(parts.name);
  const std::string prefix(parts.folder);
  constexpr size_t kTempExtraBytes = 8;
  const size_t base_room = NAME_MAX > kTempExtraBytes ? NAME_MAX - kTempExtraBytes : 1;
  return prefix + "." + base.substr(0, base_room) + ".";
}

// 0 when this user may write `path` and its permission bits allow some writing, else the errno
// to report. The superuser passes every check of the kernel; the bits still say "keep out".
int WriteRefusal(const std::string& path, mode_t mode) {
  if (Sys().access(path.c_str(), W_OK) != 0) {
    return errno;
  }
  return (mode & kAnyWrite) == 0 ? EACCES : 0;
}

// Makes a rename or link in `folder` durable; a failure here loses nothing already done.
void SyncFolder(const std::string& folder) {
  const int folder_fd = Sys().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder_fd >= 0) {
    Sys().fsync(folder_fd);
    Sys().close(folder_fd);
  }
}

// A refusal that means "this user cannot give the new file what the old one has", as opposed
// to a failure of the disk.
bool IsRefusal(int error_number) {
  return error_number == EPERM || error_number == EACCES || error_number == ENOTSUP;
}

int CreateErrorOf(int folder_fd, const std::string& name, int error_number) {
  struct stat st {};
  if (error_number == EPERM &&
      Sys().fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return EEXIST;
  }
  return error_number;
}

// Copies every extended attribute (an ACL is one) of `from` to `to`; `refused` tells a refusal
// by the system from another failure.
bool CopyAttributes(int from, int to, bool& refused, int& error_number) {
  refused = false;
  const ssize_t list_size = Sys().flistxattr(from, nullptr, 0);
  if (list_size < 0) {
    error_number = errno;
    return error_number == ENOTSUP;  // a file system without attributes has none to keep
  }
  std::vector<char> names(static_cast<size_t>(list_size));
  const ssize_t got = list_size == 0 ? 0 : Sys().flistxattr(from, names.data(), names.size());
  if (got < 0) {
    error_number = errno;
    return false;
  }
  for (size_t at = 0; at < static_cast<size_t>(got);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    const ssize_t value_size = Sys().fgetxattr(from, name, nullptr, 0);
    std::vector<char> value(value_size > 0 ? static_cast<size_t>(value_size) : 0);
    const ssize_t read =
        value_size <= 0 ? value_size : Sys().fgetxattr(from, name, value.data(), value.size());
    if (read < 0 || Sys().fsetxattr(to, name, value.data(), static_cast<size_t>(read), 0) != 0) {
      error_number = errno;
      refused = IsRefusal(error_number);
      return false;
    }
  }
  return true;
}

FileError ReadFolderNames(DIR* listing, std::vector<std::string>& names) {
  for (;;) {
    // readdir tells the end from a failure only by errno.
    errno = 0;
    const dirent* item = Sys().readdir(listing);
    if (item == nullptr) {
      break;
    }
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
  const int error_number = errno;
  Sys().closedir(listing);
  if (error_number != 0) {
    names.clear();
    return FileError{FileStep::kRead, error_number};
  }
  return FileError{};
}

}  // namespace mb
