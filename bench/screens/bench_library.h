#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mb::bench {

// A full 80 x 25 screen library of three screens: characters and attributes stored (method 0),
// as high-bit runs (method 1) and as escape runs (method 2).
std::vector<uint8_t> SyntheticLibrary();

// Writes `bytes` to a file in the system's temporary folder and returns its path.
std::string WriteTemporaryLibrary(const std::vector<uint8_t>& bytes);

// The path of the library the build generates: MARKBOOK_SLB, else markbook.slb in the build
// folder above this program; empty when neither exists.
std::string RealLibraryPath();

}  // namespace mb::bench
