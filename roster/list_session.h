#pragma once

#include <string>

namespace mb {

// The class list on the terminal, from start to end: chooses `select` first (else the place
// markbook handed back), and starts markbook on the student chosen with Enter. Returns the exit
// status, unless it hands over to markbook, where it returns only when that failed.
int RunListSession(const std::string& select);

}  // namespace mb
