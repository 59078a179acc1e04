/*
 * Holds the edit and quit actions and the in-use check. An action returns nothing to stay in the
 * list, or an end that leaves it.
 */
#include "roster/list_actions.h"

#include <string>

#include "records/record_claim.h"

namespace mb {

std::string InUseLine(Roster& roster) {
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return {};
  }
  // Looked at again now: the list may be older than another teacher's start.
  const std::string editor = RecordEditor(roster.data_path, entry->record_name);
  if (editor.empty()) {
    return {};
  }
  roster.listing.entries[static_cast<size_t>(roster.view.selected)].in_use_by = editor;
  return "In use by " + editor + ".";
}

ActionResult EditSelected(Roster& roster) {
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return std::nullopt;
  }
  // Checked before the standing, so a record in use is reported as such even when unreadable. The
  // check changes the entry in place, so `entry` stays valid.
  if (std::string in_use = InUseLine(roster); !in_use.empty()) {
    roster.message = std::move(in_use);
    return std::nullopt;
  }
  if (entry->standing == StudentStanding::kUnreadable) {
    roster.message = "Cannot edit: " + entry->error;
    return std::nullopt;
  }
  // Carries the view state and marks along with the record name.
  return RosterEnd{
      RosterEndKind::kEdit, entry->record_name, {}, roster.view_state, roster.view.marked};
}

ActionResult Quit(Roster& /*roster*/) {
  return QuitEnd();
}

}  // namespace mb
