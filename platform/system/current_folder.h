#pragma once

#include <string>

namespace mb {

// The name of the current folder (its last path part), or "." when it cannot be found.
std::string CurrentFolderName();

}  // namespace mb
