#pragma once

#include <string>
#include <string_view>

namespace mb {

// Takes over the terminal on standard input/output and installs it as the console backend.
// Refuses (false, with a one-line reason) when standard input is not a terminal, the terminal is
// smaller than 80 x 25, or the locale is not UTF-8. Installs the SIGINT, SIGTERM and SIGHUP
// handlers that request a stop with 128 + the signal number. `program_name` is how the notice
// shown while the terminal is too small names the program.
bool StartTerminalConsole(std::string_view program_name, std::string& error_message);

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
