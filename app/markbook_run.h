#pragma once

#include <string_view>

#include "app/run_end.h"

namespace mb {

// One whole run of MARKBOOK on the installed console, from opening the screen library to the
// hand-over, a fatal error or a stop. The current directory is the class folder.
RunEnd RunMarkbook(std::string_view record_name);

}  // namespace mb
