#pragma once

#include <string>
#include <string_view>

namespace mb {

// The result of a file operation: ok, or the one line that names what failed, the file and the
// system's reason (without the program name; control bytes of the name shown as \xNN), e.g.
//   cannot open record file "records/ann.scr": No such file or directory
struct FileStatus {
  bool ok = true;
  std::string message;
};

// A file name as a one-line report shows it: in double quotes, control bytes as \xNN, so that a
// name holding a line break or an escape sequence still gives one plain line.
std::string QuotedFileName(std::string_view name);

}  // namespace mb
