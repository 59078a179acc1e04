/*
 * Runs the class list from terminal start to exit status. Options are gathered first, then the
 * terminal is started, the list runs, and the terminal is put away before its result is acted on.
 * When a student was chosen for editing, the process replaces itself with markbook, so code after
 * that point deals with a failed start.
 */
#include "roster/list_session.h"

#include <cstring>

#include "class/class_folder.h"
#include "platform/pc/console.h"
#include "platform/system/command_line.h"
#include "platform/system/environment.h"
#include "platform/system/hand_over.h"
#include "platform/terminal/terminal.h"
#include "roster/list_geometry.h"
#include "roster/list_place.h"
#include "roster/report_commands.h"
#include "roster/roster_run.h"

namespace mb {
namespace {

RosterOptions ListOptions(const std::string& select) {
  RosterOptions options;
  // Taken in any case, so that the place is used once and reaches no later program.
  const ListPlace place = TakeListPlace();
  // A student named by the caller wins, and the order and marks handed back are then left out as
  // well.
  if (!select.empty()) {
    options.select = select;
  } else {
    options.select = place.record_name;
    options.handed_back = !place.record_name.empty();
    options.view_state = place.view_state;
    options.marked = place.marked;
  }
  if (const std::optional<std::string> datadir =
          ReadEnvironmentVariable(std::string(kLibraryFolderVariable))) {
    options.library.datadir_override = *datadir;
  }
  options.library.installed_path = MARKBOOK_INSTALLED_LIBRARY;
  options.library.executable_dir = ExecutableFolder();
  return options;
}

int EndStatus(const RosterEnd& end) {
  // A stop request outranks whatever the list returned, so markbook is not started once one is
  // seen here.
  if (StopRequested()) {
    return StopExitStatus();
  }
  switch (end.kind) {
    case RosterEndKind::kQuit:
      return 0;
    case RosterEndKind::kStopped:
      return StopExitStatus();
    case RosterEndKind::kFatal:
      return CommandFailure(end.message);
    case RosterEndKind::kEdit: {
      // Must come before ExecProgram, which passes the environment on to markbook.
      HandOverListPlace({end.record_name, end.view_state, end.marked});
      // After "--": a record named like an option must reach markbook as its record name.
      const int error_number = ExecProgram(ProgramBeside("markbook"), {"--", end.record_name});
      // Reached only when the start failed: the screen kept for markbook is released before the
      // message is written.
      ReleaseHandOverScreen();
      CommandFailure(std::string("cannot start markbook: ") + std::strerror(error_number));
      return ExecFailureStatus(error_number);
    }
  }
  // Each case above returns, so this covers only a kind that none of them names.
  return 1;
}

}  // namespace

int RunListSession(const std::string& select) {
  const RosterOptions options = ListOptions(select);
  std::string error;
  switch (StartTerminalConsole("roster", kRosterLeastRows, error)) {
    case TerminalStart::kStarted:
      break;
    case TerminalStart::kLeft:
      StopTerminalConsole();
      return StopRequested() ? StopExitStatus() : 0;
    case TerminalStart::kRefused:
      // The console is stopped before the error is reported.
      StopTerminalConsole();
      return CommandFailure(error);
  }
  const RosterEnd end = RunRoster(options);
  // Handing over to markbook leaves this screen showing until markbook draws its own.
  if (end.kind == RosterEndKind::kEdit && !StopRequested()) {
    StopTerminalConsoleForHandOver();
  } else {
    StopTerminalConsole();
  }
  return EndStatus(end);
}

}  // namespace mb
