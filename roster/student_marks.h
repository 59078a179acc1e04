#pragma once

#include <optional>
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

// The students an action over several is for: with students marked, the marked ones or every
// one, as the user answers on the status line ("`lead`: M the 3 marked students, E all 28
// students"); with none marked, every one without a question. Every student is an empty list;
// nothing when the user cancels.
std::optional<std::vector<std::string>> AskWhichStudents(const Roster& roster,
                                                         std::string_view lead);

}  // namespace mb
