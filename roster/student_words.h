#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "class/class_listing.h"

namespace mb {

// How a message names a student: the RecordName, and the name in brackets when there is one,
// "ann (Lee, Ann)".
std::string StudentWords(const RosterEntry& entry);

// An entry's average and grade as the lists show them: the average right-aligned in 7 columns
// (blank when there is none), two blanks, the letter or the standing.
std::string ResultWords(const RosterEntry& entry);

// As many of `names` as fit in `room` columns, "ann, bob, cy", the rest counted: "ann, bob and
// 3 more" (or only "5 students" when not even one name fits); never cut inside a name.
std::string NamesWithin(const std::vector<std::string>& names, size_t room);

}  // namespace mb
