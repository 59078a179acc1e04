#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/file_internals.h"
#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/system_calls.h"

namespace mb {

FileError CreateWholeFile(const std::string& path, std::string_view bytes, bool owner_can_write) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kCreate, EINVAL};
  }
  if (PathExists(path)) {
    return FileError{FileStep::kCreate, EEXIST};
  }
  std::string temp = TemporaryStem(path) + std::string(kTempSuffix);
  const int fd = Sys().mkstemp(temp.data());
  if (fd < 0) {
    return FileError{FileStep::kCreate, errno};
  }
  const auto fail = [&](FileStep step, int number) {
    Sys().unlink(temp.c_str());
    return FileError{step, number};
  };
  mode_t mode = 0666 & ~CurrentUmask();
  if (owner_can_write) {
    mode |= S_IRUSR | S_IWUSR;
  }
  int error_number = 0;
  if (Sys().fchmod(fd, mode) != 0 || !WriteAll(fd, bytes, error_number) || Sys().fsync(fd) != 0) {
    const int failed = error_number != 0 ? error_number : errno;
    Sys().close(fd);
    return fail(FileStep::kWrite, failed);
  }
  if (Sys().close(fd) != 0) {
    return fail(FileStep::kWrite, errno);
  }
  // link() never replaces a name: EEXIST means someone else made the file meanwhile.
  if (Sys().link(temp.c_str(), path.c_str()) != 0) {
    const int link_error = errno;
    return fail(link_error == EEXIST ? FileStep::kCreate : FileStep::kWrite, link_error);
  }
  Sys().unlink(temp.c_str());
  SyncFolder(FolderOf(path));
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

}  // namespace mb
