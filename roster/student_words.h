#pragma once

#include <string>

#include "class/class_listing.h"

namespace mb {

// How a message names a student: the RecordName, and the name in brackets when there is one,
// "ann (Lee, Ann)".
std::string StudentWords(const RosterEntry& entry);

// An entry's average and grade as the lists show them: the average right-aligned in 7 columns
// (blank when there is none), two blanks, the letter or the standing.
std::string ResultWords(const RosterEntry& entry);

}  // namespace mb
