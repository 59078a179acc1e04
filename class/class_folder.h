#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/file_status.h"
#include "records/record_file.h"

namespace mb {

inline constexpr std::string_view kDriveFileName = "drive.bas";
inline constexpr std::string_view kLibraryFileName = "markbook.slb";
// The DataPath a new class folder gets: a folder of its own for the record files.
inline constexpr std::string_view kRecordsDataPath = "records/";

// True when `folder` holds a "drive.bas" (of any kind, so a broken one is reported, not replaced).
bool IsClassFolder(std::string_view folder);

// Not ok, naming the file and the reason, when whether `folder` is a class folder cannot be told:
// its drive.bas cannot be looked at for another reason than being absent (a share gone away), so
// that nobody is offered to make a class folder of a folder that merely cannot be read.
FileStatus CheckClassFolderReadable(std::string_view folder);

// Where the installed screen library is looked for.
struct LibrarySearch {
  // From kLibraryFolderVariable: a folder holding markbook.slb; empty if unset.
  std::string datadir_override;
  std::string installed_path;  // the library's path in the installation
  std::string executable_dir;  // the folder of the running program
};

// The environment variable naming a folder that holds the screen library for new class folders.
inline constexpr std::string_view kLibraryFolderVariable = "MARKBOOK_DATADIR";

// Where the screen library for a new class folder is looked for, in order: only the override
// folder's when one is given; otherwise <executable_dir>/../share/markbook (an installation),
// <executable_dir>/.. (the build tree, which puts the programs in bin/ beside the library), then
// the installed path.
std::vector<std::string> LibraryPlaces(const LibrarySearch& search);

// The first of LibraryPlaces that exists. Fails with a message naming every place looked in and
// the variable that names another.
FileStatus FindInstalledLibrary(const LibrarySearch& search, std::string& library_path);

// Makes `folder` a class folder: creates its records folder, copies the screen library into it
// (writable by its owner; a library already there is kept), and writes "drive.bas" naming the
// records folder last, so a failure part-way leaves no "drive.bas" and can simply be retried.
// Never replaces an existing file.
FileStatus MakeClassFolder(std::string_view folder, std::string_view library_path);

}  // namespace mb
