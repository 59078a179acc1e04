#pragma once

#include <optional>
#include <string>

#include "class/class_listing.h"
#include "roster/list_view.h"
#include "roster/roster_run.h"

namespace mb {

// What the list keeps while roster runs: the class, the view on it and a message for the status
// line.
struct Roster {
  std::string data_path;
  ClassListing listing;
  ListView view;
  std::string message;  // shown once on the status line
  // How the list is viewed beyond the selection (such as the order in force), as a string that
  // survives a run of markbook; the keys that change the view keep it up to date.
  std::string view_state;
  std::string last_find;          // the text of the last find kept with Enter, for F3
  bool defaults_offered = false;  // `n` has offered to set the class defaults first
};

// The result of one key's action: nothing to stay in the list, or how the run ends.
using ActionResult = std::optional<RosterEnd>;

// The ends of a run that actions give.
inline RosterEnd QuitEnd() {
  return {RosterEndKind::kQuit, {}, {}, {}};
}
inline RosterEnd StoppedEnd() {
  return {RosterEndKind::kStopped, {}, {}, {}};
}

// Chooses the entry of `record_name`, if it is listed, and scrolls to it.
void SelectRecord(Roster& roster, const std::string& record_name);

// The selected entry, or null for an empty class.
const RosterEntry* SelectedEntry(const Roster& roster);

}  // namespace mb
