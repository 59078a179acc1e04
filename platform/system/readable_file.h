#pragma once

#include <dirent.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/system/files.h"

namespace mb {

// A regular file open for reading, whose size was checked against a limit before anything was
// read from it.
struct ReadableFile {
  int fd = -1;
  size_t size = 0;  // as fstat gave it when the file was opened
};

// A folder held open, so that its files are found and opened relative to it with one call each.
struct OpenFolder {
  DIR* listing = nullptr;
  int fd = -1;
};

// One name in a folder and what it names, symbolic links followed; `error_number` is set (and
// `kind` kOther) when that could not be told, as for a dangling link.
struct FolderEntry {
  std::string name;
  PathKind kind = PathKind::kOther;
  int error_number = 0;
};

// Opens the folder `path` for ListFolderEntries and OpenReadableFileIn.
FileError OpenFolderAt(const std::string& path, OpenFolder& folder);

// The entries of the open folder, "." and ".." left out, in no particular order. The kind comes
// with the name where the file system gives it; only links and unknown kinds cost a call.
FileError ListFolderEntries(const OpenFolder& folder, std::vector<FolderEntry>& entries);

// Closes the folder; closing one that is not open does nothing.
void CloseFolder(OpenFolder& folder);

// Opens `path` (relative to `folder` when that is open) as a ReadableFile: an open and an fstat.
// Fails at kOpen when it cannot be opened or is not a regular file (EINVAL; a folder fails at
// kRead with EISDIR) and at kRead with EFBIG when it holds more than `limit` bytes, unread.
FileError OpenReadableFileIn(const OpenFolder& folder, const std::string& path, size_t limit,
                             ReadableFile& file);

// Reads at most `count` bytes at the file's offset into `buffer`; `got` is 0 at the end.
FileError ReadSome(const ReadableFile& file, char* buffer, size_t count, size_t& got);

// Goes back to the file's first byte.
FileError RewindFile(const ReadableFile& file);

// Closes the file; closing one that is not open does nothing.
void CloseReadableFile(ReadableFile& file);

// Reads the rest of the open file into `bytes` (sized once from the file's size) and closes it;
// EFBIG at kRead when the file grew past `limit` meanwhile.
FileError ReadRestAndClose(ReadableFile& file, size_t limit, std::string& bytes);

}  // namespace mb
