/*
 * Repeats the last find forward from the selection, and leaves a message instead of moving when
 * there is no text or no match.
 */
#include "class/class_find.h"
#include "roster/list_actions.h"
#include "roster/list_view.h"

namespace mb {

ActionResult FindNext(Roster& roster) {
  if (roster.last_find.empty()) {
    roster.message = "Nothing to find again: press / to find a student.";
    return std::nullopt;
  }
  // Starts one past the selection, so the student already selected is not the first one tested.
  const int found = FindEntry(roster.listing.entries, roster.last_find, roster.view.selected + 1,
                              FindDirection::kForward);
  if (found < 0) {
    roster.message = "No student matches \"" + roster.last_find + "\".";
    return std::nullopt;
  }
  roster.view.selected = found;
  RevealSelection(roster.view, static_cast<int>(roster.listing.entries.size()));
  return std::nullopt;
}

}  // namespace mb
