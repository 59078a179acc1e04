#pragma once

#include <string>

#include "roster/roster_state.h"

namespace mb {

// The in-use line of the selected student when another run edits it now (looked at afresh, the
// entry marked), else empty: what Enter, Del, "r" and a restore say instead of going on.
std::string InUseLine(Roster& roster);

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

// "a": hands the class defaults' weights, cut-offs or notes (or all three), as the user chooses,
// on to every student or to the marked ones, and sums up what changed and who was skipped.
ActionResult ApplyDefaults(Roster& roster);

// "c": writes a report card for every student, or for the marked ones as the user answers, into
// the class folder, and says where they went.
ActionResult WriteReportCardsHere(Roster& roster);

// "d": hands the class defaults over to markbook; where the class has none yet, first makes
// them, from the selected student (scores left out) or empty, as the user answers.
ActionResult OpenClassDefaults(Roster& roster);

// "v": lists the kept versions of the selected student and restores the one chosen, after a
// confirmation.
ActionResult ShowVersions(Roster& roster);

// "r": asks for a new record name for the selected student and renames it.
ActionResult RenameSelected(Roster& roster);

// Del and "x": after a confirmation, moves the selected student's record into the history.
ActionResult RemoveSelected(Roster& roster);

// "u": lists the removed students and recovers the one chosen, after a confirmation.
ActionResult RecoverRemoved(Roster& roster);

// "o": sorts the list by the next key (name, average, to date, letter), the selected student kept.
ActionResult NextOrder(Roster& roster);

// "O": turns the order of the list around, the selected student kept.
ActionResult ReverseOrder(Roster& roster);

// "/": finds a student by typing part of a name or RecordName on the status line; Down or Ctrl-N
// goes to the next match, Up or Ctrl-P to the one before, Enter keeps the selection, Esc goes
// back to where the find began.
ActionResult FindStudent(Roster& roster);

// F3: goes to the next student that the last find's text matches.
ActionResult FindNext(Roster& roster);

// "m": the class marks sheet, a row per student and the score slots across, until it is left.
ActionResult OpenMarksSheetAction(Roster& roster);
// "i": asks for the class's settings (subject, set or group, teacher, term) one after the other,
// each starting from what it holds, and saves them in the class folder.
ActionResult EditClassInfo(Roster& roster);

// "t": edits the selected student's report card comment line by line in a box and saves it in
// the class folder, the file as it was kept beside it.
ActionResult EditComment(Roster& roster);

// Space: marks the selected student, or unmarks a marked one, and selects the next.
ActionResult ToggleMark(Roster& roster);

// "q": ends the run.
ActionResult Quit(Roster& roster);

}  // namespace mb
