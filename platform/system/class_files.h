#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/held_folder.h"

namespace mb {

// Writing in a class folder that colleagues share: any name in it may be a symbolic link, a
// second name of some other file or a file planted by someone else, so every write goes through
// a folder opened name by name without following a link, and every file is opened relative to
// that folder. A relative path starts at the current folder, the class folder, and none of its
// folders may be a link; the folders of an absolute path are the user's own choice up to its
// last name, which is treated as in a relative one.

// A file of the class being edited by this user (a record), found by the rule that decides what
// a save may write to: the name itself when it is a plain file with one name; its target when it
// is a symbolic link whose target is a plain file inside the class folder; a file with several
// names only when all of them are inside the class folder. Anything else is refused with the
// reason (see FileErrorReason), and nothing is written.
struct EditedFile {
  HeldFolder folder;    // the folder of the file itself (of the link's target)
  std::string name;     // its name there
  std::string path;     // folder and name joined: the path its lock and temporaries go beside
  bool exists = false;  // false: no file of that name yet
  struct stat info {};  // what it was when found, when it exists
};

FileError FindEditedFile(const std::string& path, EditedFile& file);

// Closes what FindEditedFile held.
void ReleaseEditedFile(EditedFile& file);

// Saves `bytes` as the edited file `path` found by FindEditedFile: through a synced temporary
// file renamed over it, given the old file's mode, owner, group and extended attributes (ACLs
// included); in place, synced, where a new file could not keep them or the file has other names
// (all inside the class folder), so that every name sees the save. A failure leaves the old
// bytes.
FileError SaveEditedFile(const std::string& path, std::string_view bytes);

// Writes a file this user makes for himself (a report) at `path`: refused where the name exists
// as anything but a plain file of this user with one name, and written through a synced
// temporary file renamed over it, never in place, keeping an old file's mode and attributes.
FileError WriteOwnFile(const std::string& path, std::string_view bytes);

// WriteOwnFile for content made piece by piece, so that a large report is never held whole.
FileError WriteOwnFileWith(const std::string& path, const ContentMaker& make);

// Reads the plain file `path` (no symbolic link, one name) in a folder reached without following
// a link, at most kMaxReadBytes.
FileError ReadPlainFile(const std::string& path, std::string& bytes);

// Puts `bytes`, what the caller read of the edited file `from`, into the new file `to` of the
// held folder, whole or not at all: the copy is of exactly what the caller compared, whatever a
// cache says the file holds now. A temporary file beside `to`, named after `from`, gets the bytes
// and the mode, group and extended attributes (ACLs included) of `from`, is synced and linked to
// `to` (never replacing it: EEXIST at kCreate), and the folder is synced. Where the group or the
// attributes cannot be given, the copy is readable by this user alone rather than by more.
FileError CopyBytesWhole(const EditedFile& from, std::string_view bytes,
                         const HeldFolder& to_folder, const std::string& to);

// The reason a FileError gives: the refusal's own words for a refusal, else the system's.
std::string FileErrorReason(const FileError& error);

}  // namespace mb
