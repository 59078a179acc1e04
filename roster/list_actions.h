#pragma once

#include "roster/roster_state.h"

namespace mb {

// Enter: hands the selected student over to markbook, or says why it cannot be edited.
ActionResult EditSelected(Roster& roster);

// "n": asks for a record name and the student's name and creates the record.
ActionResult AddStudent(Roster& roster);

// F1 and "?": shows every key of the list, page by page.
ActionResult ShowHelp(Roster& roster);

// "s": the class statistics screen until a key is pressed.
ActionResult ShowStatistics(Roster& roster);

// "p": writes the class report into the class folder and says where it went.
ActionResult WriteClassReportHere(Roster& roster);

// "q": ends the run.
ActionResult Quit(Roster& roster);

}  // namespace mb
