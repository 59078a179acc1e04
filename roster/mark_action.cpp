#include "roster/list_actions.h"

namespace mb {

ActionResult ToggleMark(Roster& roster) {
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return std::nullopt;
  }
  if (roster.view.marked.erase(entry->record_name) == 0) {
    roster.view.marked.insert(entry->record_name);
  }
  // On to the next student, so that a run of Space marks a run of students.
  ++roster.view.selected;
  RevealSelection(roster.view, static_cast<int>(roster.listing.entries.size()));
  return std::nullopt;
}

}  // namespace mb
