#pragma once

#include <string>
#include <string_view>

namespace mb {

// Which step of a file operation failed.
enum class FileStep { kNone, kOpen, kRead, kWrite };

// The outcome of a file operation: kNone and 0 on success, else the failed step and its errno.
struct FileError {
  FileStep step = FileStep::kNone;
  int error_number = 0;

  bool ok() const { return step == FileStep::kNone; }
};

// The longest file ReadWholeFile accepts; anything longer fails with EFBIG.
inline constexpr size_t kMaxReadBytes = size_t{64} << 20;

// Reads the whole file at `path` into `bytes` (a folder fails reading, with EISDIR; a path with
// a zero byte names no file and fails opening, with EINVAL).
FileError ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the content of the file at `path` with `bytes` so that a failure leaves the old file
// untouched: a temporary file in the same folder is written, synced and renamed over it. The old
// file's permissions are kept, a symbolic link is written through to its target, and a file or
// folder without write permission bits is refused with EACCES even for the superuser; a path
// with a zero byte is refused with EINVAL.
FileError ReplaceFile(const std::string& path, std::string_view bytes);

// The system's wording of an errno value.
std::string SystemReason(int error_number);

}  // namespace mb
