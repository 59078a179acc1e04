#pragma once

#include <filesystem>
#include <optional>

namespace mb::test {

// The seed folder a corpus writer is given as its only argument, created; nullopt after a usage
// line on stderr when the arguments are wrong.
std::optional<std::filesystem::path> SeedFolder(int argc, char** argv);

}  // namespace mb::test
