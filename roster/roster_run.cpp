#include "roster/roster_run.h"

#include <string>

#include "class/class_defaults.h"
#include "class/class_folder.h"
#include "class/students_in_use.h"
#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "platform/system/current_folder.h"
#include "records/class_folder_reentry.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "roster/list_geometry.h"
#include "roster/list_order.h"
#include "roster/list_view.h"
#include "roster/roster_keys.h"
#include "roster/roster_state.h"
#include "roster/setup_offer.h"
#include "roster/student_marks.h"

namespace mb {
namespace {

constexpr const char* kLocksStayOnThisPcNotice =
    "Class on FUSE (sshfs): locks hold on this PC only; claims guard its records.";

std::string MessageFor(const Roster& roster) {
  if (!roster.message.empty()) {
    return roster.message;
  }
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry != nullptr && !entry->in_use_by.empty()) {
    return "In use by " + entry->in_use_by + ".";
  }
  return entry != nullptr && entry->standing == StudentStanding::kUnreadable ? entry->error
                                                                             : std::string();
}

// The message, and the count of marks at the right end wherever the message leaves room.
std::string StatusFor(const Roster& roster) {
  const std::string message = MessageFor(roster);
  const std::string count = MarkedCountText(roster);
  const auto width = static_cast<size_t>(ConsoleCols());
  if (count.empty() || message.size() + 2 + count.size() > width) {
    return message;
  }
  return message + std::string(width - message.size() - count.size(), ' ') + count;
}

// Makes the current folder a class folder if it is not one; returns how the run ends when it
// does not become one.
ActionResult EnsureClassFolder(const RosterOptions& options) {
  if (IsClassFolder(".")) {
    return std::nullopt;
  }
  if (const FileStatus readable = CheckClassFolderReadable("."); !readable.ok) {
    return RosterEnd{RosterEndKind::kFatal, {}, readable.message, {}};
  }
  std::string failure;
  switch (OfferClassFolder(options.library, failure)) {
    case SetupOutcome::kMade:
      return std::nullopt;
    case SetupOutcome::kDeclined:
      return QuitEnd();
    case SetupOutcome::kFailed:
      return RosterEnd{RosterEndKind::kFatal, {}, failure, {}};
    case SetupOutcome::kStopped:
      return StoppedEnd();
  }
  return StoppedEnd();
}

// The list shows as many rows as the grid leaves it, the selection kept in sight.
void FitListToConsole(Roster& roster) {
  roster.view.rows = CurrentListGeometry().list_rows;
  RevealSelection(roster.view, static_cast<int>(roster.listing.entries.size()));
}

}  // namespace

void SelectRecord(Roster& roster, const std::string& record_name) {
  const auto& entries = roster.listing.entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].record_name == record_name) {
      roster.view.selected = static_cast<int>(i);
    }
  }
  RevealSelection(roster.view, static_cast<int>(entries.size()));
}

const RosterEntry* SelectedEntry(const Roster& roster) {
  const auto& entries = roster.listing.entries;
  if (entries.empty()) {
    return nullptr;
  }
  return &entries[static_cast<size_t>(roster.view.selected)];
}

RosterEnd RunRoster(const RosterOptions& options) {
  // roster's screens take the window as it is, from 80 x 24 up; MARKBOOK's stay 80 x 25.
  FollowWindowSize(kRosterLeastRows);
  if (ActionResult end = EnsureClassFolder(options)) {
    return *end;
  }
  RememberCurrentFolder();
  Roster roster;
  const FileStatus read = ReadDataPath(roster.data_path);
  if (!read.ok) {
    return {RosterEndKind::kFatal, {}, read.message, {}};
  }
  roster.view_state = options.view_state;
  // Sorted once, in the order the list had before markbook ran, if it was handed back.
  roster.listing = ListClass(roster.data_path, OrderFromViewState(roster.view_state));
  MarkListedStudentsInUse(roster.data_path, roster.listing);
  FitListToConsole(roster);
  SelectRecord(roster, options.select);
  roster.view.marked = options.marked;
  ForgetUnlistedMarks(roster);
  if (!options.handed_back && ClassLocksStayOnThisPc(roster.data_path)) {
    // Said once a run: the in-use marks of other PCs rest on their claims alone here.
    roster.message = kLocksStayOnThisPcNotice;
  }
  if (IsClassDefaultsName(options.select) && ClassDefaultsExist(roster.data_path)) {
    // Back from editing them: what they are for, since the list does not show them.
    roster.message = "Class defaults: N gives them to new students, A to those already listed.";
  }
  for (;;) {
    DrawRoster(roster.listing, roster.view, StatusFor(roster));
    roster.message.clear();
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      return StoppedEnd();
    }
    if (key == kResizeKey) {
      FitListToConsole(roster);
      continue;
    }
    if (MoveSelection(key, static_cast<int>(roster.listing.entries.size()), roster.view)) {
      continue;
    }
    if (const KeyAction* action = FindKeyAction(key)) {
      // Every action names its files relative to the class folder: one remounted under the run
      // (its old folder dead) is entered again by its full path first.
      ReenterClassFolder();
      if (ActionResult end = action->act(roster)) {
        return *end;
      }
    }
  }
}

}  // namespace mb
