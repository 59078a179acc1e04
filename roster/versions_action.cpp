#include <string>
#include <vector>

#include "class/record_moves.h"
#include "class/student_versions.h"
#include "platform/pc/console.h"
#include "platform/system/clock.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_order.h"
#include "roster/pick_list.h"
#include "roster/student_words.h"

namespace mb {
namespace {

PickList VersionList(const RosterEntry& entry, const std::vector<StudentVersion>& versions) {
  PickList list;
  list.title = "Earlier versions of " + StudentWords(entry) + ", newest first";
  list.heads = "Replaced at            Average  Grade";
  list.keys = "Enter restore the chosen version   Esc back to the class";
  for (const StudentVersion& version : versions) {
    list.lines.push_back(LocalTimeText(version.version.time_ns) + "  " +
                         ResultWords(version.entry));
  }
  return list;
}

}  // namespace

ActionResult ShowVersions(Roster& roster) {
  const RosterEntry* selected = SelectedEntry(roster);
  if (selected == nullptr) {
    return std::nullopt;
  }
  const RosterEntry entry = *selected;
  std::vector<StudentVersion> versions;
  const FileStatus listed = ListStudentVersions(roster.data_path, entry.record_name, versions);
  if (!listed.ok) {
    roster.message = listed.message;
    return std::nullopt;
  }
  if (versions.empty()) {
    roster.message = "No earlier versions of " + entry.record_name + " are kept yet.";
    return std::nullopt;
  }
  PickList list = VersionList(entry, versions);
  std::string status;
  for (;;) {
    const PickOutcome outcome = PickFromList(list, status);
    if (outcome == PickOutcome::kStopped) {
      return StoppedEnd();
    }
    if (outcome == PickOutcome::kLeft) {
      return std::nullopt;
    }
    const StudentVersion& chosen = versions[static_cast<size_t>(list.view.selected)];
    const std::string when = LocalTimeText(chosen.version.time_ns);
    const Answer answer =
        AskYesNo("Restore the version of " + when + "? The current one becomes history. y/n");
    if (answer == Answer::kCancelled && StopRequested()) {
      return StoppedEnd();
    }
    if (answer != Answer::kYes) {
      status = "Nothing restored.";
      continue;
    }
    const FileStatus restored = RestoreVersion(roster.data_path, entry.record_name, chosen.version);
    RelistClass(roster);
    SelectRecord(roster, entry.record_name);
    roster.message = restored.ok ? "Restored " + entry.record_name + " to its version of " + when +
                                       "; V lists the one it replaced."
                                 : restored.message;
    return std::nullopt;
  }
}

}  // namespace mb
