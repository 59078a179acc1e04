#pragma once

#include <vector>

#include "class/class_listing.h"

namespace mb {

// True when `a` comes before `b` in the list: by the student's name, then by RecordName, letters
// compared without regard to case (ties then by the exact bytes, so the order is total).
bool ComesBefore(const RosterEntry& a, const RosterEntry& b);

// Puts the entries in list order.
void SortRoster(std::vector<RosterEntry>& entries);

}  // namespace mb
