#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/class_files.h"
#include "platform/system/file_internals.h"
#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "platform/system/system_calls.h"

namespace mb {

namespace {

// Writes and syncs a temporary file in the folder, then links it to `name`, which never
// replaces an existing name (EEXIST at kCreate), and syncs the folder.
FileError CreateWholeFileIn(const HeldFolder& folder, const std::string& name,
                            std::string_view bytes, bool owner_can_write) {
  struct stat existing {};
  if (Sys().fstatat(folder.fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    return FileError{FileStep::kCreate, EEXIST};
  }
  std::string temp;
  const int fd = CreateTemporaryFile(folder.fd, name, temp);
  if (fd < 0) {
    return FileError{FileStep::kCreate, errno};
  }
  const auto fail = [&](FileStep step, int number) {
    Sys().unlinkat(folder.fd, temp.c_str(), 0);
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
  // A link never replaces a name: EEXIST means someone else made the file meanwhile.
  if (Sys().linkat(folder.fd, temp.c_str(), folder.fd, name.c_str(), 0) != 0) {
    const int link_error = CreateErrorOf(folder.fd, name, errno);
    return fail(link_error == EEXIST ? FileStep::kCreate : FileStep::kWrite, link_error);
  }
  Sys().unlinkat(folder.fd, temp.c_str(), 0);
  Sys().fsync(folder.fd);
  return FileError{};
}

}  // namespace

FileError CreateWholeFile(const std::string& path, std::string_view bytes, bool owner_can_write) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kCreate, EINVAL};
  }
  std::string folder_path;
  std::string name;
  SplitFilePath(path, folder_path, name);
  HeldFolder folder;
  if (const FileError held = HoldFolder(folder_path, folder); !held.ok()) {
    return FileError{FileStep::kCreate, held.error_number, held.refusal};
  }
  const FileError made = CreateWholeFileIn(folder, name, bytes, owner_can_write);
  ReleaseFolder(folder);
  return made;
}

FileError CreateNewFile(const std::string& path, std::string_view bytes, bool owner_can_write) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kCreate, EINVAL};
  }
  std::string folder_path;
  std::string name;
  SplitFilePath(path, folder_path, name);
  HeldFolder folder;
  if (const FileError held = HoldFolder(folder_path, folder); !held.ok()) {
    return FileError{FileStep::kCreate, held.error_number, held.refusal};
  }
  // O_EXCL is the guarantee that no existing file, and so no mark, is ever overwritten here, and
  // that no link is followed.
  const int fd = Sys().openat(folder.fd, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int open_error = CreateErrorOf(folder.fd, name, errno);
    ReleaseFolder(folder);
    return FileError{FileStep::kCreate, open_error};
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
    Sys().unlinkat(folder.fd, name.c_str(), 0);  // the file is ours and only part of it is there
  }
  ReleaseFolder(folder);
  return ok ? FileError{} : FileError{FileStep::kWrite, error_number};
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
