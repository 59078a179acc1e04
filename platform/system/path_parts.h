#pragma once

#include <string>
#include <string_view>

namespace mb {

// A path cut at its last "/": the folder part with that "/" ("" when there is none) and the
// name after it. "records/ann.scr" gives "records/" and "ann.scr"; "ann.scr" gives "" and itself.
struct PathParts {
  std::string_view folder;
  std::string_view name;
};

PathParts SplitPath(std::string_view path);

// The folder that holds `path`, as a name that can be opened: "." when the path has no folder
// part, "/" for a file in the root.
std::string FolderOf(std::string_view path);

}  // namespace mb
