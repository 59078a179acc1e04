#pragma once

#include "roster/roster_options.h"

namespace mb {

// Carries out what the command line asked: help, version, one of the commands that print or
// write the class, or the class list on the terminal. Returns the exit status.
int RunRosterCommand(const RosterCommand& command);

}  // namespace mb
