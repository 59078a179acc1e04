/*
 * Checks a corpus writer's command line and prepares its output folder.
 */
#include "support/seed_corpus.h"

#include <cstdio>

namespace mb::test {

std::optional<std::filesystem::path> SeedFolder(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed-folder>\n", argv[0]);
    return std::nullopt;
  }
  const std::filesystem::path folder = argv[1];
  // An existing folder is no error; a failure to create one throws.
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace mb::test
