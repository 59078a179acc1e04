#pragma once

#include <string>
#include <vector>

#include "roster/roster_state.h"

namespace mb {

// The marked students' RecordNames in the order the list shows them.
std::vector<std::string> MarkedInListOrder(const Roster& roster);

// Drops the marks of students the list no longer holds (removed or renamed).
void ForgetUnlistedMarks(Roster& roster);

// How the status line counts the marks, "3 marked"; empty when none is.
std::string MarkedCountText(const Roster& roster);

// "the 3 marked students" or "the marked student", for a question or a summary.
std::string MarkedStudentsWords(size_t count);

}  // namespace mb
