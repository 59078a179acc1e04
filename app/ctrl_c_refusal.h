#pragma once

namespace mb {

// Ctrl-C is no key of MARKBOOK: from now on, wherever a key is read, it buzzes and says on the
// message line how to leave instead (the menus' Q), and the line goes with the next key. The
// terminal gives Ctrl-C as a key, so only a SIGINT sent from outside still ends the run.
void RefuseCtrlC();

// The line Ctrl-C shows.
inline constexpr const char* kCtrlCLine =
    "Ctrl-C does not quit: Q in the menu quits to roster (F10 leaves the form first)";

}  // namespace mb
