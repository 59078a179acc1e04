/*
 * Moves and removes files by a name looked up in a folder held open, not by a path walked again at
 * each step. Both functions refuse zero bytes, split the path into folder and name, hold the
 * folder, act through its descriptor and release it on success and failure alike.
 */
#include "platform/system/file_moves.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/system/class_files.h"

namespace mb {
namespace {

bool HasZeroByte(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

}  // namespace

FileError MoveFile(const std::string& from, const std::string& to) {
  if (HasZeroByte(from) || HasZeroByte(to)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  std::string from_folder_path;
  std::string from_name;
  std::string to_folder_path;
  std::string to_name;
  SplitFilePath(from, from_folder_path, from_name);
  SplitFilePath(to, to_folder_path, to_name);
  HeldFolder from_folder;
  HeldFolder to_folder;
  FileError error = HoldFolder(from_folder_path, from_folder);
  if (error.ok()) {
    error = HoldFolder(to_folder_path, to_folder);
  }
  if (error.ok()) {
    error = MoveFileBetween(from_folder, from_name, to_folder, to_name);
  } else {
    // HoldFolder reports its failures as kOpen; here they become a failed kWrite, with the errno
    // and the refusal text kept.
    error.step = FileStep::kWrite;
  }
  ReleaseFolder(from_folder);
  ReleaseFolder(to_folder);
  return error;
}

FileError RemoveFile(const std::string& path) {
  if (HasZeroByte(path)) {
    return FileError{FileStep::kOpen, EINVAL};
  }
  std::string folder_path;
  std::string name;
  SplitFilePath(path, folder_path, name);
  HeldFolder folder;
  FileError error = HoldFolder(folder_path, folder);
  if (error.ok()) {
    error = RemoveFileIn(folder, name);
  } else {
    error.step = FileStep::kWrite;
  }
  ReleaseFolder(folder);
  return error;
}

}  // namespace mb
