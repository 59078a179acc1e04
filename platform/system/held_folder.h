#pragma once

#include <string>
#include <vector>

#include "platform/system/files.h"

namespace mb {

// Folders of a class folder held open so that the files in them are opened, made, moved and
// removed relative to the folder, never by a path that could lead somewhere else meanwhile.

// A folder held open for writing into it, found without following a link on the way.
struct HeldFolder {
  int fd = -1;
  std::string path;  // as given, "." for the current folder
};

// Opens the folder `path` ("" or "." for the current one): a relative path name by name from the
// current folder, the class folder, none of them followed if it is a symbolic link; a path from
// the root as the user gave it up to its last name, which is not followed either. ELOOP at kOpen,
// with a refusal, when a link is on the way.
FileError HoldFolder(const std::string& path, HeldFolder& folder);

// Closes the folder; closing one not held does nothing.
void ReleaseFolder(HeldFolder& folder);

// The folder part of `path` ("." when it has none) and its last name.
void SplitFilePath(const std::string& path, std::string& folder, std::string& name);

// Creates a new temporary file beside `name` in the folder `folder_fd`, readable and writable by
// this user alone, named as saves name them (a dot, the name, a dot, six letters), never opening
// anything that was there before; -1 with errno when it cannot.
int CreateTemporaryFile(int folder_fd, const std::string& name, std::string& temp);

// Makes the folder `name` inside the held folder `parent` with the mode and group of `parent`
// (a set-group-ID bit kept) and syncs `parent`; EEXIST at kCreate when something has that name.
FileError MakeFolderLike(const HeldFolder& parent, const std::string& name);

// Gives `from` the name `to` (both files of held folders) without replacing anything at `to`.
FileError MoveFileBetween(const HeldFolder& from_folder, const std::string& from,
                          const HeldFolder& to_folder, const std::string& to);

// The names in the held folder, "." and ".." left out, in no particular order.
FileError ListHeldFolder(const HeldFolder& folder, std::vector<std::string>& names);

// Removes the name `name` (a file or a link) from the held folder.
FileError RemoveFileIn(const HeldFolder& folder, const std::string& name);

// `name` in `folder` as one path: the name alone for "." or "".
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace mb
