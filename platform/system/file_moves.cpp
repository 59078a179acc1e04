#include "platform/system/file_moves.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>  // renameat2

#include "platform/system/system_calls.h"

namespace mb {
namespace {

bool HasZeroByte(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

// The file system or the kernel does not know RENAME_NOREPLACE (older NFS servers, FUSE).
bool CannotRefuseToReplace(int error_number) {
  return error_number == EINVAL || error_number == ENOSYS || error_number == ENOTSUP;
}

}  // namespace

FileError MoveFile(const std::string& from, const std::string& to) {
  if (HasZeroByte(from) || HasZeroByte(to)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  SystemCalls& sys = ActiveSystemCalls();
  if (sys.renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return FileError{};
  }
  const int rename_error = errno;
  if (!CannotRefuseToReplace(rename_error)) {
    return FileError{rename_error == EEXIST ? FileStep::kCreate : FileStep::kWrite, rename_error};
  }
  // link() never replaces either; the old name goes only once the new one holds the file.
  if (sys.link(from.c_str(), to.c_str()) != 0) {
    const int link_error = errno;
    return FileError{link_error == EEXIST ? FileStep::kCreate : FileStep::kWrite, link_error};
  }
  if (sys.unlink(from.c_str()) != 0) {
    const int unlink_error = errno;
    sys.unlink(to.c_str());
    return FileError{FileStep::kWrite, unlink_error};
  }
  return FileError{};
}

FileError RemoveFile(const std::string& path) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  if (ActiveSystemCalls().unlink(path.c_str()) != 0) {
    return FileError{FileStep::kWrite, errno};
  }
  return FileError{};
}

}  // namespace mb
