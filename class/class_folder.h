#pragma once

#include <string>
#include <string_view>

#include "records/record_file.h"

namespace mb {

inline constexpr std::string_view kDriveFileName = "drive.bas";
inline constexpr std::string_view kLibraryFileName = "markbook.slb";
// The DataPath a new class folder gets: a folder of its own for the record files.
inline constexpr std::string_view kRecordsDataPath = "records/";

// True when `folder` holds a "drive.bas" (of any kind, so a broken one is reported, not replaced).
bool IsClassFolder(std::string_view folder);

// Where the installed screen library is looked for.
struct LibrarySearch {
  std::string datadir_override;  // MARKBOOK_DATADIR: a folder holding markbook.slb; empty if unset
  std::string installed_path;    // the library's path in the installation
  std::string executable_dir;    // the folder of the running program
};

// The screen library to copy into a new class folder: the override folder's when one is given
// (and only that), otherwise <executable_dir>/../share/markbook's, otherwise the installed path.
// Fails when the file chosen does not exist.
FileStatus FindInstalledLibrary(const LibrarySearch& search, std::string& library_path);

// Makes `folder` a class folder: creates its records folder, copies the screen library into it
// (writable by its owner; a library already there is kept), and writes "drive.bas" naming the
// records folder last, so a failure part-way leaves no "drive.bas" and can simply be retried.
// Never replaces an existing file.
FileStatus MakeClassFolder(std::string_view folder, std::string_view library_path);

}  // namespace mb
