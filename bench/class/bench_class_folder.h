#pragma once

#include <string>

namespace mb::bench {

// A class folder of `count` records under a temporary folder, made once per count and kept for
// the run: drive.bas naming "records/", records with weights, scores and cut-offs, names of
// every shape. Returns the folder's absolute path.
const std::string& BenchClassFolder(int count);

}  // namespace mb::bench
