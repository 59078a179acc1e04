#pragma once

#include "platform/system/current_folder.h"

namespace mb {

// Enters the class folder again by its full path when the one the run works in is dead or
// replaced (ReenterCurrentFolder), and then opens the folders of the claims this run holds
// again and adopts their claim files, which were taken by paths relative to it.
FolderReentry ReenterClassFolder();

}  // namespace mb
