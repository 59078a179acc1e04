#pragma once

#include <set>
#include <string>

#include "class/class_folder.h"

namespace mb {

// How a run of roster ends; only main acts on it.
enum class RosterEndKind {
  kQuit,     // the user quit: exit 0
  kEdit,     // start markbook with `record_name`
  kFatal,    // print "roster: " + message after restoring the terminal, exit 1
  kStopped,  // a signal or a test asked for a stop; exit with StopExitStatus()
};

struct RosterEnd {
  RosterEndKind kind = RosterEndKind::kStopped;
  std::string record_name;
  std::string message;
  std::string view_state{};  // with kEdit: the list's view, for the roster markbook starts again
  std::set<std::string> marked{};  // with kEdit: the students marked, for that roster too
};

struct RosterOptions {
  std::string select;            // the RecordName to choose first, if it is listed
  std::string view_state;        // the view a previous roster handed over (Roster::view_state)
  std::set<std::string> marked;  // the students a previous roster had marked
  bool handed_back = false;      // started again by markbook as it ended
  LibrarySearch library;         // where a new class folder's screen library comes from
};

// One whole run of roster on the installed console; the current directory is the class folder
// (or is offered to become one).
RosterEnd RunRoster(const RosterOptions& options);

}  // namespace mb
