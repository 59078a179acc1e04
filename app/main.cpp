// markbook: the grade calculator for one student, started by roster with the record's name.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/markbook_run.h"
#include "app/run_end.h"
#include "platform/console.h"
#include "platform/hand_over.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kUsage =
    "usage: markbook [RECORD-NAME]\n"
    "Shows and edits one student's grades full-screen (a terminal of at least 80 x 25).\n"
    "Run it in the class folder holding \"drive.bas\" and \"markbook.slb\"; RECORD-NAME names\n"
    "the record file, as roster hands it over. On quitting, roster is started again.\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

int Finish(const mb::RunEnd& end) {
  switch (end.kind) {
    case mb::RunEndKind::kHandOver: {
      std::vector<std::string> args;
      if (!end.argument.empty()) {
        args.push_back(end.argument);
      }
      std::fflush(stdout);
      const int error = mb::ExecProgram(end.program, args);
      mb::ReleaseHandOverScreen();
      std::fprintf(stderr, "markbook: cannot start %s: %s\n", end.program.c_str(),
                   std::strerror(error));
      return 0;  // the run itself ended as the user asked
    }
    case mb::RunEndKind::kFatal:
      std::fprintf(stderr, "markbook: %s\n", end.message.c_str());
      return 1;
    case mb::RunEndKind::kStopped:
      break;
  }
  return mb::StopExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string_view record_name;
  if (argc == 2) {
    record_name = argv[1];
    if (record_name == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (record_name == "--version") {
      std::printf("markbook %s\n", MARKBOOK_VERSION);
      return 0;
    }
  }
  std::string error;
  if (!mb::StartTerminalConsole(error)) {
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
