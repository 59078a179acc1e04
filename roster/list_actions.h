#pragma once

#include "roster/roster_state.h"

namespace mb {

// Enter: hands the selected student over to markbook, or says why it cannot be edited.
ActionResult EditSelected(Roster& roster);

// "n": asks for a record name and the student's name and creates the record.
ActionResult AddStudent(Roster& roster);

// F1 and "?": shows every key of the list, page by page.
ActionResult ShowHelp(Roster& roster);

// "q": ends the run.
ActionResult Quit(Roster& roster);

}  // namespace mb
