#pragma once

#include "roster/roster_state.h"

namespace mb {

// Enter: hands the selected student over to markbook, or says why it cannot be edited.
ActionResult EditSelected(Roster& roster);

// "n": asks for a record name and the student's name and creates the record.
ActionResult AddStudent(Roster& roster);

// "o": sorts the list by the next key (name, average, letter), the selected student kept.
ActionResult NextOrder(Roster& roster);

// "O": turns the order of the list around, the selected student kept.
ActionResult ReverseOrder(Roster& roster);

// "/": finds a student by typing part of a name or RecordName on the status line; Down or Ctrl-N
// goes to the next match, Up or Ctrl-P to the one before, Enter keeps the selection, Esc goes
// back to where the find began.
ActionResult FindStudent(Roster& roster);

// F3: goes to the next student that the last find's text matches.
ActionResult FindNext(Roster& roster);

// "q": ends the run.
ActionResult Quit(Roster& roster);

}  // namespace mb
