// markbook: the grade calculator for one student, started by roster with the record's name.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/markbook_run.h"
#include "app/run_end.h"
#include "platform/pc/console.h"
#include "platform/system/command_line.h"
#include "platform/system/hand_over.h"
#include "platform/system/signals.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr const char* kProgram = "markbook";

constexpr const char* kUsage =
    "Usage: markbook [OPTION]... [RECORDNAME]\n"
    "Show and edit one student's grades full-screen (a terminal of 80 x 25 or more).\n"
    "Run it in the class folder holding \"drive.bas\" and \"markbook.slb\"; RECORDNAME\n"
    "names the record file, as roster hands it over. Quitting starts roster again.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Put \"--\" before a RECORDNAME that begins with \"-\".\n";

enum OptionId { kHelp = 1, kVersion };

constexpr std::array<mb::OptionDef, 2> kOptions = {{
    {"help", 'h', false, kHelp},
    {"version", 'V', false, kVersion},
}};

// Turns the way the run ended into the exit status. It may print to stderr, so the terminal has to
// be given back before the call.
int Finish(const mb::RunEnd& end) {
  switch (end.kind) {
    case mb::RunEndKind::kHandOver: {
      std::vector<std::string> args;
      // An empty argument is left out, so the program is started with no argument instead of an
      // empty string.
      if (!end.argument.empty()) {
        args.push_back(end.argument);
      }
      // An exec discards whatever stdio still holds in its buffers, so pending output is written
      // out first.
      std::fflush(stdout);
      // Control gets past this call only when the program could not be started; the error number
      // then gives both the message and the exit status.
      const int error = mb::ExecProgram(end.program, args);
      // After a hand-over stop the farewell is still showing, so the screen is released before the
      // error is printed.
      mb::ReleaseHandOverScreen();
      std::fprintf(stderr, "markbook: cannot start %s: %s\n", end.program.c_str(),
                   std::strerror(error));
      return mb::ExecFailureStatus(error);
    }
    case mb::RunEndKind::kFatal:
      std::fprintf(stderr, "markbook: %s\n", mb::TerminalText(end.message).c_str());
      return 1;
    case mb::RunEndKind::kStopped:
      // A plain stop carries no message and ends silently; RunMarkbook fills one in when a save
      // was still unanswered.
      if (!end.message.empty()) {
        std::fprintf(stderr, "markbook: %s\n", mb::TerminalText(end.message).c_str());
      }
      break;
  }
  return mb::StopExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  mb::IgnoreFileSizeSignal();
  const mb::CommandLine line = mb::ParseCommandLine(kOptions, argc, argv);
  if (!line.error.empty()) {
    return mb::ReportUsageError(kProgram, line.error);
  }
  // The first entry that is help or version decides and ends the run, before the operands are
  // counted: "--help a b" prints the help, not a usage error.
  for (const mb::ParsedOption& option : line.options) {
    if (option.id == kHelp) {
      std::fputs(kUsage, stdout);
      return mb::FinishStandardOutput(kProgram, 0);
    }
    if (option.id == kVersion) {
      std::printf("markbook %s\n", MARKBOOK_VERSION);
      return mb::FinishStandardOutput(kProgram, 0);
    }
  }
  if (line.operands.size() > 1) {
    return mb::ReportUsageError(kProgram, "extra operand '" + line.operands[1] + "'");
  }
  // Without an operand the run still starts, with an empty record name.
  const std::string record_name = line.operands.empty() ? std::string() : line.operands[0];
  std::string error;
  switch (mb::StartTerminalConsole("markbook", mb::kScreenRows, error)) {
    case mb::TerminalStart::kStarted:
      break;
    case mb::TerminalStart::kLeft:
      mb::StopTerminalConsole();
      // A stop request can also lead here; it has to end the process with the stop status, not
      // start roster.
      if (mb::StopRequested()) {
        return mb::StopExitStatus();
      }
      // As the menus' Q does: back to the class list, which fits where MARKBOOK does not.
      return Finish(mb::RunEnd{mb::RunEndKind::kHandOver, {}, "roster", {}});
    case mb::TerminalStart::kRefused:
      mb::StopTerminalConsole();
      std::fprintf(stderr, "markbook: %s\n", error.c_str());
      return 1;
  }
  const mb::RunEnd end = mb::RunMarkbook(record_name);
  // Every way out gives the terminal back before anything is printed or another program runs;
  // a hand-over leaves the farewell showing until the next program draws.
  if (end.kind == mb::RunEndKind::kHandOver) {
    mb::StopTerminalConsoleForHandOver();
  } else {
    mb::StopTerminalConsole();
  }
  return Finish(end);
}
