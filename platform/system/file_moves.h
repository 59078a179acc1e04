#pragma once

#include <string>

#include "platform/system/files.h"

namespace mb {

// Gives the file (or link) `from` the new name `to` without ever replacing what is at `to`
// (EEXIST at kCreate then): a rename that refuses to replace, or, where the file system cannot
// refuse, a hard link and the removal of the old name. Neither folder is reached through a
// symbolic link (see HoldFolder). The file keeps its inode, so its mode,
// owner, ACLs and attributes go with it. A failure leaves `from` where it was.
FileError MoveFile(const std::string& from, const std::string& to);

// Removes the name `path` (a file or a link, never a folder).
FileError RemoveFile(const std::string& path);

}  // namespace mb
