#include "roster/list_actions.h"

namespace mb {

ActionResult EditSelected(Roster& roster) {
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return std::nullopt;
  }
  if (entry->standing == StudentStanding::kUnreadable) {
    roster.message = "Cannot edit: " + entry->error;
    return std::nullopt;
  }
  return RosterEnd{RosterEndKind::kEdit, entry->record_name, {}, roster.view_state};
}

ActionResult Quit(Roster& /*roster*/) {
  return QuitEnd();
}

}  // namespace mb
