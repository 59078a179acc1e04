/*
 * Shared steps of the roster commands that run without the list screen. Trouble goes to stderr
 * through CommandFailure, whose result of 1 serves as the exit status.
 */
#include <cstdio>
#include <string>

#include "class/class_folder.h"
#include "platform/system/command_line.h"
#include "roster/report_commands.h"

namespace mb {

int CommandFailure(const std::string& message) {
  std::fprintf(stderr, "roster: %s\n", TerminalText(message).c_str());
  return 1;
}

// On false the reason has already been printed, so the caller only has to end with a failing
// status.
bool ListClassForCommand(ClassListing& listing, const LoadedRecordHook& on_loaded) {
  if (!IsClassFolder(".")) {
    CommandFailure("no drive.bas here: this is not a class folder");
    return false;
  }
  std::string data_path;
  const FileStatus read = ReadDataPath(data_path);
  if (!read.ok) {
    CommandFailure(read.message);
    return false;
  }
  listing = ListClass(data_path, on_loaded);
  if (!listing.status.ok) {
    CommandFailure(listing.status.message);
    return false;
  }
  return true;
}

// `status` is written only on failure, so trouble noted earlier by the caller survives a good
// load.
ClassSettings SettingsForCommand(int& status) {
  ClassSettings settings;
  if (const FileStatus loaded = LoadClassSettings("", settings); !loaded.ok) {
    status = CommandFailure(loaded.message + " (printed without them)");
  }
  return settings;
}

StudentComments CommentsForCommand(int& status) {
  StudentComments comments;
  if (const FileStatus loaded = LoadStudentComments("", comments); !loaded.ok) {
    status = CommandFailure(loaded.message + " (printed without them)");
  }
  return comments;
}

// Goes through the whole list, so every unreadable record is named; one is enough to make the
// status 1.
int ReportUnreadable(const ClassListing& listing) {
  int status = 0;
  for (const RosterEntry& entry : listing.entries) {
    if (entry.standing == StudentStanding::kUnreadable) {
      status = CommandFailure(entry.error);
    }
  }
  return status;
}

}  // namespace mb
