#pragma once

#include <string>

#include "class/class_folder.h"

namespace mb {

enum class SetupOutcome { kMade, kDeclined, kFailed, kStopped };

// Says on screen that the current folder is not a class folder and offers to make it one; on
// "y" makes it with the screen library that `search` finds. `message` names a failure.
SetupOutcome OfferClassFolder(const LibrarySearch& search, std::string& message);

}  // namespace mb
