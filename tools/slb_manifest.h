#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mb {

// One source named by a manifest, with the manifest line that names it.
struct ManifestEntry {
  std::string path;  // as written: relative paths are relative to the manifest's folder
  size_t line = 0;
};

// Parses a manifest: one source path per line in directory order, blank lines and lines
// starting with '#' ignored. Fails (false, "FILE:LINE: reason") on an empty manifest.
bool ParseManifest(std::string_view text, std::string_view file_name,
                   std::vector<ManifestEntry>& entries, std::string& error);

}  // namespace mb
