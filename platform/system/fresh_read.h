#pragma once

#include <string>

#include "platform/system/files.h"

namespace mb {

// Reads the whole file at `path` as the server holds it now, at most kMaxReadBytes (EFBIG at
// kRead beyond), for a check that another PC changed nothing. On a network file system its
// size is never taken as its length (attributes are cached there for seconds): the file is
// read to its end, with O_DIRECT where the file system takes it and its cached pages dropped
// first. On a local disk, whose cache every reader shares, it is ReadWholeFile.
FileError ReadFileFresh(const std::string& path, std::string& bytes);

}  // namespace mb
