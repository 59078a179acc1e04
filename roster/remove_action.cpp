#include "class/record_moves.h"
#include "platform/pc/console.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_order.h"
#include "roster/student_words.h"

namespace mb {

ActionResult RemoveSelected(Roster& roster) {
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return std::nullopt;
  }
  const std::string who = StudentWords(*entry);
  const std::string record_name = entry->record_name;
  const Answer answer = AskYesNo("Remove " + who + "? U can recover it. (y/n)");
  if (answer != Answer::kYes) {
    if (StopRequested()) {
      return StoppedEnd();
    }
    roster.message = "Nothing removed.";
    return std::nullopt;
  }
  const FileStatus removed = RemoveStudent(roster.data_path, record_name);
  RelistClass(roster);
  RevealSelection(roster.view, static_cast<int>(roster.listing.entries.size()));
  roster.message = removed.ok ? "Removed " + who + ": U recovers it." : removed.message;
  return std::nullopt;
}

}  // namespace mb
