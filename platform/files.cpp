#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/readable_file.h"
#include "platform/system_calls.h"

namespace mb {
namespace {

SystemCalls& Sys() {
  return ActiveSystemCalls();
}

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
    if (Sys().lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return true;
    }
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t length = Sys().readlink(target.c_str(), buffer.data(), buffer.size());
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
  ReadableFile file;
  const FileError opened = OpenReadableFileIn(OpenFolder{}, path, kMaxReadBytes, file);
  if (!opened.ok()) {
    return opened;
  }
  return ReadRestAndClose(file, kMaxReadBytes, bytes);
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
  if (Sys().stat(folder.c_str(), &folder_st) != 0) {
    return FileError{FileStep::kOpen, errno};
  }
  // The superuser passes every permission check of the kernel; the bits still say "keep out".
  if ((folder_st.st_mode & kAnyWrite) == 0 || Sys().access(folder.c_str(), W_OK) != 0) {
    return FileError{FileStep::kOpen, EACCES};
  }
  struct stat old_st;
  const bool exists = Sys().stat(target.c_str(), &old_st) == 0;
  if (exists) {
    if (S_ISDIR(old_st.st_mode)) {
      return FileError{FileStep::kOpen, EISDIR};
    }
    if (!S_ISREG(old_st.st_mode)) {
      return FileError{FileStep::kOpen, EINVAL};
    }
    if ((old_st.st_mode & kAnyWrite) == 0 || Sys().access(target.c_str(), W_OK) != 0) {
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
  const int fd = Sys().mkstemp(temp.data());
  if (fd < 0) {
    return FileError{FileStep::kOpen, errno};
  }
  const auto fail = [&](FileStep step, int number) {
    Sys().close(fd);
    Sys().unlink(temp.c_str());
    return FileError{step, number};
  };
  const mode_t mode = exists ? (old_st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (Sys().fchmod(fd, mode) != 0) {
    return fail(FileStep::kWrite, errno);
  }
  if (exists) {
    // Only the superuser may give the file away; for anyone else the owner is already right.
    [[maybe_unused]] const int ignored = Sys().fchown(fd, old_st.st_uid, old_st.st_gid);
  }
  if (!WriteAll(fd, bytes, error_number)) {
    return fail(FileStep::kWrite, error_number);
  }
  if (Sys().fsync(fd) != 0) {
    return fail(FileStep::kWrite, errno);
  }
  if (Sys().close(fd) != 0) {
    const int close_error = errno;
    Sys().unlink(temp.c_str());
    return FileError{FileStep::kWrite, close_error};
  }
  if (Sys().rename(temp.c_str(), target.c_str()) != 0) {
    const int rename_error = errno;
    Sys().unlink(temp.c_str());
    return FileError{FileStep::kWrite, rename_error};
  }
  // The rename itself becomes durable with the folder; a failure here loses nothing already done.
  const int folder_fd = Sys().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder_fd >= 0) {
    Sys().fsync(folder_fd);
    Sys().close(folder_fd);
  }
  return FileError{};
}

FileError CreateNewFile(const std::string& path, std::string_view bytes, bool owner_can_write) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kCreate, EINVAL};
  }
  // O_EXCL is the guarantee that no existing file, and so no mark, is ever overwritten here.
  const int fd = Sys().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return FileError{FileStep::kCreate, errno};
  }
  int error_number = 0;
  bool ok = WriteAll(fd, bytes, error_number);
  struct stat info {};
  if (ok && owner_can_write &&
      (Sys().fstat(fd, &info) != 0 ||
       Sys().fchmod(fd, (info.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)) {
    ok = false;
    error_number = errno;
  }
  if (Sys().close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (!ok) {
    Sys().unlink(path.c_str());  // the file is ours and only part of it is there
    return FileError{FileStep::kWrite, error_number};
  }
  return FileError{};
}

FileError CopyFile(const std::string& from, const std::string& to, bool owner_can_write) {
  std::string bytes;
  const FileError read = ReadWholeFile(from, bytes);
  if (!read.ok()) {
    return read;
  }
  return CreateNewFile(to, bytes, owner_can_write);
}

FileError MakeFolder(const std::string& path) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kCreate, EINVAL};
  }
  if (Sys().mkdir(path.c_str(), 0777) != 0) {
    return FileError{FileStep::kCreate, errno};
  }
  return FileError{};
}

FileError ChangeFolder(const std::string& path) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  if (Sys().chdir(path.c_str()) != 0) {
    return FileError{FileStep::kOpen, errno};
  }
  return FileError{};
}

FileError ListFolder(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  DIR* folder = Sys().opendir(path.c_str());
  if (folder == nullptr) {
    return FileError{FileStep::kOpen, errno};
  }
  for (;;) {
    // readdir tells the end from a failure only by errno.
    errno = 0;
    const dirent* item = Sys().readdir(folder);
    if (item == nullptr) {
      break;
    }
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
  const int error_number = errno;
  Sys().closedir(folder);
  if (error_number != 0) {
    names.clear();
    return FileError{FileStep::kRead, error_number};
  }
  return FileError{};
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return !HasZeroByte(path) && Sys().lstat(path.c_str(), &info) == 0;
}

FileError FindPathKind(const std::string& path, PathKind& kind) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  struct stat info {};
  if (Sys().stat(path.c_str(), &info) != 0) {
    return FileError{FileStep::kOpen, errno};
  }
  kind = S_ISREG(info.st_mode)   ? PathKind::kFile
         : S_ISDIR(info.st_mode) ? PathKind::kFolder
                                 : PathKind::kOther;
  return FileError{};
}

bool WriteAll(int fd, std::string_view bytes, int& error_number) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = Sys().write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      error_number = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string SystemReason(int error_number) {
  return std::strerror(error_number);
}

}  // namespace mb
