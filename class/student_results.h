#pragma once

#include <vector>

#include "class/class_listing.h"
#include "class/student_result.h"

namespace mb {

// The report's status of a listed standing.
ResultStatus ResultStatusOf(StudentStanding standing);

// One listed student as the reports and the statistics see them.
StudentResult StudentResultOf(const RosterEntry& entry);

// Every listed student, in the listing's order; an unreadable record stays in, as unreadable.
std::vector<StudentResult> StudentResults(const ClassListing& listing);

}  // namespace mb
