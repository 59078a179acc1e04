#pragma once

#include <string>

namespace mb {

// How a run of a program of the suite ends; only main acts on it.
enum class RunEndKind {
  kHandOver,  // hand control to `program` (the farewell screen has been presented)
  kFatal,     // print "markbook: " + message on stderr after restoring the terminal, exit 1
  kStopped,   // a signal or a test asked for a stop; exit with StopExitStatus()
};

struct RunEnd {
  RunEndKind kind = RunEndKind::kStopped;
  std::string message;   // kFatal: the one line naming what failed, the file and the reason;
                         // kStopped: a note to print the same way, or empty
  std::string program;   // kHandOver: the program to start
  std::string argument;  // kHandOver: its one argument, empty for none
};

// The end of a run that a stop request unwound.
inline RunEnd StoppedRun() {
  return RunEnd{RunEndKind::kStopped, {}, {}, {}};
}

}  // namespace mb
