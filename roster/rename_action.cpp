#include <string>

#include "class/class_file_renames.h"
#include "class/new_student.h"
#include "class/record_moves.h"
#include "class/record_name.h"
#include "platform/pc/console.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_order.h"

namespace mb {

ActionResult RenameSelected(Roster& roster) {
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return std::nullopt;
  }
  if (std::string in_use = InUseLine(roster); !in_use.empty()) {
    roster.message = std::move(in_use);
    return std::nullopt;
  }
  const std::string old_name = entry->record_name;
  std::string new_name;
  // The label and the longest names fit the status line together.
  if (!PromptLine("Rename " + old_name + " to (letters, digits, - _): ", kMaxRecordNameLength,
                  IsRecordNameCharacter, new_name)) {
    if (StopRequested()) {
      return StoppedEnd();
    }
    roster.message = "Not renamed.";
    return std::nullopt;
  }
  if (new_name.empty() || new_name == old_name) {
    roster.message = "Not renamed.";
    return std::nullopt;
  }
  if (!IsValidRecordName(new_name)) {
    roster.message = "A record name cannot begin with \"-\": not renamed.";
    return std::nullopt;
  }
  if (RecordFileExists(roster.data_path, new_name)) {
    roster.message =
        "\"" + RecordFileName(roster.data_path, new_name) + "\" already exists: not renamed.";
    return std::nullopt;
  }
  FileStatus renamed = RenameStudent(roster.data_path, old_name, new_name);
  if (renamed.ok) {
    // The comment and the school's identifier follow the student to the new name.
    if (const FileStatus carried = CarryClassFilesOver("", old_name, new_name); !carried.ok) {
      renamed = {false, "Renamed, but " + carried.message};
    }
  }
  RelistClass(roster);
  // Whichever name the file has now is chosen: the new one once the file moved.
  SelectRecord(roster, old_name);
  SelectRecord(roster, new_name);
  roster.message = renamed.ok ? "Renamed " + old_name + " to " + new_name + "." : renamed.message;
  return std::nullopt;
}

}  // namespace mb
