#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// One option a program takes: its long name, its short letter ('\0' for none) and whether it
// takes an argument (written "--name=ARG", "--name ARG" or "-x ARG").
struct OptionDef {
  const char* long_name;
  char short_name;
  bool takes_argument;
  int id;
};

struct ParsedOption {
  int id = 0;
  std::string argument;
};

// Options in the order given, the operands left over, and the first error in the words GNU tools
// use ("unrecognized option '--bogus'"); `error` empty means the command line was sound.
struct CommandLine {
  std::vector<ParsedOption> options;
  std::vector<std::string> operands;
  std::string error;
};

// Parses argv as GNU tools do: options and operands in any order, "--" ends the options, long
// names may be abbreviated. With `options_first`, the first operand ends the options (for a
// command word whose own arguments follow).
CommandLine ParseCommandLine(std::span<const OptionDef> defs, int argc, char* const* argv,
                             bool options_first = false);

// Prints "PROGRAM: MESSAGE" and the pointer to --help on standard error; returns exit status 2.
int ReportUsageError(const char* program, const std::string& message);

// A message as it may go to a terminal: every control byte, which could steer the terminal
// (an escape sequence from a file name or a lock file), shown as \xNN instead.
std::string TerminalText(std::string_view message);

// Flushes and closes standard output; a failed write anywhere before shows here as a message on
// standard error. Returns `status`, or 1 when the output did not all reach its file.
int FinishStandardOutput(const char* program, int status);

// The exit status of a program that could not be started: 127 when it was not found, 126 when it
// was found but could not be run, as the shell reports them.
int ExecFailureStatus(int error_number);

}  // namespace mb
