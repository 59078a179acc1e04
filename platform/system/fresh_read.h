#pragma once

#include <string>

#include "platform/system/files.h"

namespace mb {

// The most bytes ReadFileFreshInPieces gives at once.
inline constexpr size_t kFreshPieceBytes = 65536;

// Reads the whole file at `path` as the server holds it now, at most kMaxReadBytes (EFBIG at
// kRead beyond), for a check that another PC changed nothing; fails as ReadWholeFile does. On a
// network file system its size is never taken as its length (attributes are cached there for
// seconds): the file is read to its end, with O_DIRECT where the file system takes it and its
// cached pages dropped first. On a local disk, whose cache every reader shares, it is read as
// ReadWholeFile reads it.
FileError ReadFileFresh(const std::string& path, std::string& bytes);

// ReadFileFresh giving the file's bytes in order to `take`, a piece of at most kFreshPieceBytes
// at a time, so that a large file is never held whole; `take` returning false ends the read
// (successfully).
FileError ReadFileFreshInPieces(const std::string& path, const PieceSink& take);

}  // namespace mb
