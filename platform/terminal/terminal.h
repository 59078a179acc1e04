#pragma once

#include <string>
#include <string_view>

namespace mb {

// How a start of the terminal console came out.
enum class TerminalStart {
  kStarted,  // the console is installed on a terminal large enough
  kLeft,     // the user quit (q or Esc) at the too-small notice, or a stop was requested there
  kRefused,  // `error_message` says why
};

// Takes over the terminal on standard input/output and installs it as the console backend.
// Refuses, with a one-line reason, when standard input is not a terminal or no UTF-8 character
// set can be had. A terminal smaller than 80 x `least_rows` shows a notice until it grows; q or
// Esc there leaves. Installs the SIGINT, SIGTERM and SIGHUP handlers that request a stop with
// 128 + the signal number. `program_name` is how the notice names the program. After kLeft and
// kRefused, StopTerminalConsole gives the terminal back.
TerminalStart StartTerminalConsole(std::string_view program_name, int least_rows,
                                   std::string& error_message);

// Gives the terminal back as it was (cooked mode, cursor shape, main screen). Safe to call twice
// and when StartTerminalConsole failed.
void StopTerminalConsole();

// Gives the terminal back for a hand-over to another program of the suite: cooked mode and the
// cursor as StopTerminalConsole does, but the last screen stays showing until the next program
// draws over it, so the farewell is seen.
void StopTerminalConsoleForHandOver();

// Gives the shell its screen back after StopTerminalConsoleForHandOver, when the hand-over failed.
void ReleaseHandOverScreen();

}  // namespace mb
