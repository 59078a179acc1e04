/*
 * Reads a whole file under the kMaxReadBytes limit and tells what a path names. PathExists asks
 * lstat about the name itself while FindPathKind follows links with stat, so a dangling link
 * exists for the first and fails with ENOENT in the second.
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
#include "platform/system/readable_file.h"
#include "platform/system/system_calls.h"

namespace mb {

FileError ReadWholeFile(const std::string& path, std::string& bytes) {
  // Emptied before the open, so that a failed open leaves no earlier content in `bytes`.
  bytes.clear();
  ReadableFile file;
  const FileError opened = OpenReadableFileIn(OpenFolder{}, path, kMaxReadBytes, file);
  if (!opened.ok()) {
    return opened;
  }
  return ReadRestAndClose(file, kMaxReadBytes, bytes);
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

}  // namespace mb
