/*
 * Cuts a manifest text into lines, trims them, drops blank ones and those whose first remaining
 * character is '#', and keeps the rest in order with their 1-based line numbers.
 */
#include "tools/slb_manifest.h"

namespace mb {

bool ParseManifest(std::string_view text, std::string_view file_name,
                   std::vector<ManifestEntry>& entries, std::string& error) {
  entries.clear();
  size_t start = 0;
  size_t line_number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this steps to text.size() + 1, which still ends the loop.
    start = end + 1;
    ++line_number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      line.remove_prefix(1);
    }
    if (line.empty() || line.front() == '#') {
      continue;
    }
    entries.push_back({std::string(line), line_number});
  }
  if (entries.empty()) {
    error = std::string(file_name) + ":" + std::to_string(line_number) +
            ": the manifest names no screen sources";
    return false;
  }
  return true;
}

}  // namespace mb
