#include "class/class_folder.h"

#include <cerrno>
#include <cstring>

#include "platform/system/files.h"
#include "platform/system/path_parts.h"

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

FileStatus CheckClassFolderReadable(std::string_view folder) {
  const std::string drive = InFolder(folder, kDriveFileName);
  PathKind kind = PathKind::kFile;
  const FileError error = FindPathKind(drive, kind);
  if (!error.ok() && error.error_number != ENOENT) {
    return {false,
            "cannot look at " + QuotedFileName(drive) + ": " + SystemReason(error.error_number)};
  }
  return {};
}

std::vector<std::string> LibraryPlaces(const LibrarySearch& search) {
  if (!search.datadir_override.empty()) {
    return {InFolder(search.datadir_override, kLibraryFileName)};
  }
  std::vector<std::string> places;
  // Beside the program first: an install moved or made under another prefix must not copy a
  // stale library from the place the build was configured for.
  if (!search.executable_dir.empty()) {
    // The programs are in a bin/ folder: the library is in share/markbook/ beside it when
    // installed, and beside bin/ itself in the build tree.
    std::string_view bin = search.executable_dir;
    while (bin.size() > 1 && bin.back() == '/') {
      bin.remove_suffix(1);
    }
    const std::string above = FolderOf(bin);
    places.push_back(InFolder(InFolder(above, "share/markbook/"), kLibraryFileName));
    places.push_back(InFolder(above, kLibraryFileName));
  }
  if (!search.installed_path.empty()) {
    places.push_back(search.installed_path);
  }
  return places;
}

FileStatus FindInstalledLibrary(const LibrarySearch& search, std::string& library_path) {
  const std::vector<std::string> places = LibraryPlaces(search);
  for (const std::string& place : places) {
    PathKind kind = PathKind::kOther;
    if (FindPathKind(place, kind).ok()) {
      library_path = place;
      return {};
    }
  }
  if (!search.datadir_override.empty()) {
    return {false, "cannot find the screen library \"" + places.front() + "\" that " +
                       std::string(kLibraryFolderVariable) + " names"};
  }
  std::string looked_in;
  for (size_t i = 0; i < places.size(); ++i) {
    looked_in += i == 0 ? "" : i + 1 == places.size() ? " and " : ", ";
    looked_in += "\"" + places[i] + "\"";
  }
  return {false, "cannot find the screen library: looked for " + looked_in + "; set " +
                     std::string(kLibraryFolderVariable) + " to the folder that holds " +
                     std::string(kLibraryFileName)};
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
