#pragma once

#include <span>
#include <string_view>

#include "roster/roster_state.h"

namespace mb {

// One key of the list, the small action it runs and how the help names it. A key is a
// KeyString: one character, or a zero byte and a scan code for an extended key.
struct KeyAction {
  std::string_view keys[3];
  ActionResult (*act)(Roster& roster);
  const char* key_name;  // as the help shows the key ("Enter", "N")
  const char* help;      // what the key does, a few words
  // A word or two for the keys named on the bottom line ("edit"); the bottom line names only
  // the keys that have one, in table order, as many as fit.
  const char* bottom = nullptr;
};

// Every key of the list that is not a move, in the order the help and the bottom line name them.
std::span<const KeyAction> RosterKeyActions();

// The action of `key`, or null when the list does not take it.
const KeyAction* FindKeyAction(std::string_view key);

}  // namespace mb
