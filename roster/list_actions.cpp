#include "roster/list_actions.h"

#include <string>

#include "records/record_claim.h"

namespace mb {

ActionResult EditSelected(Roster& roster) {
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return std::nullopt;
  }
  // Looked at again now: the list may be older than another teacher's start.
  const std::string editor = RecordEditor(roster.data_path, entry->record_name);
  if (!editor.empty()) {
    roster.listing.entries[static_cast<size_t>(roster.view.selected)].in_use_by = editor;
    roster.message = "In use: " + editor + " is editing this student.";
    return std::nullopt;
  }
  if (entry->standing == StudentStanding::kUnreadable) {
    roster.message = "Cannot edit: " + entry->error;
    return std::nullopt;
  }
  return RosterEnd{
      RosterEndKind::kEdit, entry->record_name, {}, roster.view_state, roster.view.marked};
}

ActionResult Quit(Roster& /*roster*/) {
  return QuitEnd();
}

}  // namespace mb
