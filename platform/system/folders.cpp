/*
 * Makes, enters and lists folders by path, turning a failed system call into a FileError with its
 * step and errno. Paths with a zero byte are refused first, since c_str() would have the system
 * act on just the part before it.
 */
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
#include "platform/system/system_calls.h"

namespace mb {

FileError MakeFolder(const std::string& path) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kCreate, EINVAL};
  }
  if (Sys().mkdir(path.c_str(), 0777) != 0) {
    // Kept before the lstat below, which may overwrite errno.
    const int make_error = errno;
    struct stat st {};
    // Over SFTP a folder made first by another PC fails with EPERM, not EEXIST.
    const bool there = make_error == EPERM && Sys().lstat(path.c_str(), &st) == 0;
    // EPERM turns into EEXIST only when lstat finds something at the path, whatever its type.
    return FileError{FileStep::kCreate, there ? EEXIST : make_error};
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
  return ReadFolderNames(folder, names);
}

}  // namespace mb
