#include "class/class_folder.h"

#include <cerrno>
#include <cstring>

#include "platform/system/files.h"

namespace mb {
namespace {

std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

FileStatus Failure(std::string_view what, const std::string& path, int error_number) {
  return {false, std::string(what) + " \"" + path + "\": " + std::strerror(error_number)};
}

// The message for a failed write of the new file `path`.
FileStatus NewFileFailure(const std::string& path, const FileError& error) {
  return Failure(error.step == FileStep::kCreate ? "cannot create" : "cannot write", path,
                 error.error_number);
}

// Creates `path` exclusively with `bytes`; removes it again when it could not be written whole.
// The library is opened for reading and writing, so a copy of a read-only original must still be
// writable by its owner.
FileStatus WriteNewFile(const std::string& path, std::string_view bytes) {
  const FileError error = CreateNewFile(path, bytes, true);
  return error.ok() ? FileStatus{} : NewFileFailure(path, error);
}

FileStatus CopyLibrary(const std::string& from, const std::string& to) {
  const FileError error = CopyFile(from, to, true);
  switch (error.step) {
    case FileStep::kNone:
      return {};
    case FileStep::kOpen:
      return Failure("cannot open screen library", from, error.error_number);
    case FileStep::kRead:
      return Failure("cannot read screen library", from, error.error_number);
    case FileStep::kCreate:
    case FileStep::kWrite:
      break;
  }
  return NewFileFailure(to, error);
}

}  // namespace

bool IsClassFolder(std::string_view folder) {
  return PathExists(InFolder(folder, kDriveFileName));
}

FileStatus FindInstalledLibrary(const LibrarySearch& search, std::string& library_path) {
  // Beside the program first: an install moved or made under another prefix must not copy a
  // stale library from the place the build was configured for.
  const std::string beside = InFolder(search.executable_dir, "../share/markbook/markbook.slb");
  if (!search.datadir_override.empty()) {
    library_path = InFolder(search.datadir_override, kLibraryFileName);
  } else if (search.installed_path.empty() ||
             (!search.executable_dir.empty() && PathExists(beside))) {
    library_path = beside;
  } else {
    library_path = search.installed_path;
  }
  PathKind kind = PathKind::kOther;
  const FileError found = FindPathKind(library_path, kind);
  if (!found.ok()) {
    return Failure("cannot find the screen library", library_path, found.error_number);
  }
  return {};
}

FileStatus MakeClassFolder(std::string_view folder, std::string_view library_path) {
  std::string records = InFolder(folder, kRecordsDataPath);
  records.pop_back();  // mkdir takes the folder without its separator
  const FileError made = MakeFolder(records);
  if (!made.ok()) {
    if (made.error_number != EEXIST) {
      return Failure("cannot create the record folder", records, made.error_number);
    }
    PathKind kind = PathKind::kOther;
    if (!FindPathKind(records, kind).ok() || kind != PathKind::kFolder) {
      return Failure("cannot create the record folder", records, ENOTDIR);
    }
  }
  const std::string library_copy = InFolder(folder, kLibraryFileName);
  if (!PathExists(library_copy)) {
    const FileStatus copied = CopyLibrary(std::string(library_path), library_copy);
    if (!copied.ok) {
      return copied;
    }
  }
  const std::string drive = "\"" + std::string(kRecordsDataPath) + "\"\r\n";
  return WriteNewFile(InFolder(folder, kDriveFileName), drive);
}

}  // namespace mb
