/*
 * Cuts a path at its last slash into views of the caller's text, valid only while that text lives,
 * and builds from the cut an openable folder name.
 */
#include "platform/system/path_parts.h"

namespace mb {

PathParts SplitPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return {std::string_view(), path};
  }
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string FolderOf(std::string_view path) {
  const std::string_view folder = SplitPath(path).folder;
  if (folder.empty()) {
    return ".";
  }
  return folder.size() == 1 ? std::string("/") : std::string(folder.substr(0, folder.size() - 1));
}

}  // namespace mb
