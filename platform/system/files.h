#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// Which step of a file operation failed: opening or reading an existing file, creating a new
// one, writing.
enum class FileStep { kNone, kOpen, kRead, kCreate, kWrite };

// The outcome of a file operation: kNone and 0 on success, else the failed step and its errno.
struct FileError {
  FileStep step = FileStep::kNone;
  int error_number = 0;
  // Set when the programs refused the file themselves: the reason in words, as "it is a symbolic
  // link to a file outside the class folder" (error_number then holds the nearest errno).
  const char* refusal = nullptr;

  [[nodiscard]] bool ok() const { return step == FileStep::kNone; }
};

// The longest file ReadWholeFile accepts; anything longer fails with EFBIG.
inline constexpr size_t kMaxReadBytes = size_t{64} << 20;

// Reads the whole file at `path` into `bytes` (a folder fails reading, with EISDIR; a path with
// a zero byte names no file and fails opening, with EINVAL).
FileError ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the content of the file at `path` with `bytes` so that a failure leaves the old file
// as it was. Normally a temporary file in the same folder is given the old file's mode, owner,
// group and extended attributes (ACLs included), written, synced and renamed over it. Where that
// cannot keep what the file is (the folder takes no new files, the file has other links, its
// owner, group or attributes cannot be given to a new file) the file is written in place, synced,
// and its old bytes are put back when the write fails. A symbolic link is written through to its
// target; a file or folder without write permission bits is refused with EACCES even for the
// superuser; a path with a zero byte is refused with EINVAL.
FileError ReplaceFile(const std::string& path, std::string_view bytes);

// Takes each piece of a file's content in turn; false stops the content being made.
using PieceSink = std::function<bool(std::string_view piece)>;
// Makes a file's content piece by piece into `put`, the same pieces each time it is called.
using ContentMaker = std::function<void(const PieceSink& put)>;

// ReplaceFile for content made piece by piece, so that a large file is never held whole.
FileError ReplaceFileWith(const std::string& path, const ContentMaker& make);

// Removes the temporary files that saves of `path` killed half-way left beside it; false when
// some could not be removed. `removed` counts those that were.
bool RemoveLeftoverTemporaries(const std::string& path, int& removed);

// Creates the file `path` whole or not at all: a temporary file is written and synced, then
// linked to `path`, which never replaces an existing name (EEXIST at kCreate).
FileError CreateWholeFile(const std::string& path, std::string_view bytes,
                          bool owner_can_write = false);

// Creates the file `path`, which must not exist yet (EEXIST at kCreate otherwise; a dangling link
// counts as existing), with exactly `bytes`; removes it again when it could not be written whole.
// With `owner_can_write` the owner may read and write it whatever the umask says.
FileError CreateNewFile(const std::string& path, std::string_view bytes,
                        bool owner_can_write = false);

// Copies the file `from` (read as ReadWholeFile does) to the new file `to` (created as
// CreateNewFile does): kOpen and kRead are the source's steps, kCreate and kWrite the copy's.
FileError CopyFile(const std::string& from, const std::string& to, bool owner_can_write = false);

// Makes the folder `path` (permissions 0777 less the umask); an existing one fails with EEXIST.
FileError MakeFolder(const std::string& path);

// Makes the folder `path` the current directory; fails at kOpen with the errno.
FileError ChangeFolder(const std::string& path);

// The names of the entries of the folder `path`, "." and ".." left out, in no particular order.
FileError ListFolder(const std::string& path, std::vector<std::string>& names);

// True when anything, even a dangling symbolic link, is at `path`.
bool PathExists(const std::string& path);

// What a path names, its symbolic links followed.
enum class PathKind { kFile, kFolder, kOther };

// Finds what `path` names; fails at kOpen with the errno when nothing can be found there.
FileError FindPathKind(const std::string& path, PathKind& kind);

// Writes all of `bytes` to the open file `fd`, going on after an interrupted or partial write;
// false with the errno of the failed write (EIO when the system wrote nothing).
bool WriteAll(int fd, std::string_view bytes, int& error_number);

// The system's wording of an errno value.
std::string SystemReason(int error_number);

}  // namespace mb
