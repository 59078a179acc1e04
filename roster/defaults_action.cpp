#include <string>

#include "class/class_defaults.h"
#include "platform/pc/console.h"
#include "records/record_file.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"

namespace mb {
namespace {

// Asks whether the new defaults start from the selected student or from the usual cut-offs;
// false when the user cancels.
bool ChooseSource(Roster& roster, GradeRecord& source) {
  source = UsualClassDefaults();
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr || entry->standing == StudentStanding::kUnreadable) {
    return true;
  }
  // Short enough for the status line with the longest record name.
  const Answer answer = AskYesNo("Class defaults from " + entry->record_name +
                                 ", no scores? y/n (n: usual cut-offs)");
  if (answer == Answer::kCancelled) {
    return false;
  }
  if (answer == Answer::kYes) {
    const FileStatus loaded = LoadRecord(roster.data_path, entry->record_name, source);
    if (!loaded.ok) {
      roster.message = loaded.message;
      return false;
    }
  }
  return true;
}

}  // namespace

ActionResult OpenClassDefaults(Roster& roster) {
  if (!ClassDefaultsExist(roster.data_path)) {
    GradeRecord source;
    if (!ChooseSource(roster, source)) {
      if (StopRequested()) {
        return StoppedEnd();
      }
      if (roster.message.empty()) {
        roster.message = "No class defaults made.";
      }
      return std::nullopt;
    }
    const FileStatus created = CreateClassDefaults(roster.data_path, source);
    if (!created.ok) {
      roster.message = created.message;
      return std::nullopt;
    }
  }
  // The list's place and marks come back with roster, ready for A to hand the defaults on.
  return RosterEnd{RosterEndKind::kEdit,
                   std::string(kClassDefaultsName),
                   {},
                   roster.view_state,
                   roster.view.marked};
}

}  // namespace mb
