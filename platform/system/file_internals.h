#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/system_calls.h"

// Helpers the file operations share; not for use outside platform/system.
namespace mb {

SystemCalls& Sys();

// The system would cut such a name at the zero byte and use some other file.
bool HasZeroByte(const std::string& path);

mode_t CurrentUmask();

// mkstemp's six letters, after TemporaryStem.
inline constexpr std::string_view kTempSuffix = "XXXXXX";

// The part of a temporary file's name before mkstemp's six letters: a dot, the file's own name
// cut so that the whole stays within the system's limit, and a dot.
std::string TemporaryStem(const std::string& target);

// 0 when this user may write `path` and its permission bits allow some writing, else the errno
// to report.
int WriteRefusal(const std::string& path, mode_t mode);

// Makes a rename or link in `folder` durable; a failure here loses nothing already done.
void SyncFolder(const std::string& folder);

// A refusal that means "this user cannot give the new file what the old one has", as opposed
// to a failure of the disk.
bool IsRefusal(int error_number);

// The errno of a create, link or mkdir of `name` in `folder_fd` that did not replace an
// existing name: EEXIST for an EPERM while the name is there, as SFTP reports a lost race so.
int CreateErrorOf(int folder_fd, const std::string& name, int error_number);

// Copies every extended attribute of the open file `from` to `to` (an ACL is one of them).
// `refused` tells a refusal by the system (what the file is cannot be kept by a new file) from
// another failure; a file system without attributes has none to copy and succeeds.
bool CopyAttributes(int from, int to, bool& refused, int& error_number);

// Reads every name of an open folder listing but "." and "..", then closes it; on a failure
// `names` is emptied.
FileError ReadFolderNames(DIR* listing, std::vector<std::string>& names);

}  // namespace mb
