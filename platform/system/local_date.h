#pragma once

#include <string>

namespace mb {

// Today in the local time zone as a report's header words it ("24 December 2026").
std::string LocalDateText();

}  // namespace mb
