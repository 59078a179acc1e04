// roster: the class list of the suite; lists the students of a class folder, starts markbook on
// one of them, adds new students, prints the class as CSV and writes its printable reports.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/class_listing.h"
#include "grading/record_file.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/hand_over.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "reports/class_csv.h"
#include "roster/import_option.h"
#include "roster/list_place.h"
#include "roster/report_commands.h"
#include "roster/roster_run.h"

namespace {

constexpr const char* kProgram = "roster";

constexpr const char* kUsage =
    "Usage: roster [OPTION]... [RECORDNAME]\n"
    "List the students of the class folder in the current directory and start\n"
    "markbook on the one chosen (RECORDNAME is chosen first when it is listed).\n"
    "\n"
    "      --csv             print the class as CSV on standard output and exit\n"
    "      --import=FILE     add a student for each row of the CSV class list FILE;\n"
    "                        nothing already in the class is changed\n"
    "      --report=FILE     write the printable class report (HTML) to FILE\n"
    "      --report-cards=FILE [RECORDNAME]...\n"
    "                        write one printable report card per student (HTML) to\n"
    "                        FILE: the students named, or all of them\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "Keys: Up, Down, PgUp, PgDn, Home, End move; Enter edits; N adds a student;\n"
    "S shows the class statistics; P writes the class report into the class folder;\n"
    "D edits the class defaults; V lists the student's earlier versions to restore\n"
    "one; R renames; Del or X removes; U recovers a removed student;\n"
    "F1 or ? shows every key; Q quits.\n";

enum OptionId { kHelp = 1, kVersion, kCsv, kImport, kReport, kReportCards };

constexpr std::array<mb::OptionSpec, 6> kOptions = {{
    {"help", 'h', false, kHelp},
    {"version", 'V', false, kVersion},
    {"csv", '\0', false, kCsv},
    {"import", '\0', true, kImport},
    {"report", '\0', true, kReport},
    {"report-cards", '\0', true, kReportCards},
}};

int Fail(const std::string& message) {
  std::fprintf(stderr, "roster: %s\n", message.c_str());
  return 1;
}

int UsageError(const std::string& message) {
  return mb::ReportUsageError(kProgram, message);
}

int PrintCsv() {
  if (!mb::IsClassFolder(".")) {
    return Fail("no drive.bas here: this is not a class folder");
  }
  std::string data_path;
  const mb::FileStatus read = mb::ReadDataPath(data_path);
  if (!read.ok) {
    return Fail(read.message);
  }
  const mb::ClassListing listing = mb::ListClass(data_path);
  if (!listing.status.ok) {
    return Fail(listing.status.message);
  }
  const std::string csv = mb::FormatRosterCsv(listing.entries);
  // A failed write is reported once the output is closed, like any other.
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  // The report is whole, but a record that could not be read is still trouble worth a status.
  int status = 0;
  for (const mb::RosterEntry& entry : listing.entries) {
    if (entry.standing == mb::StudentStanding::kUnreadable) {
      status = Fail(entry.error);
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  mb::IgnoreFileSizeSignal();
  const mb::CommandLine line = mb::ParseCommandLine(kOptions, argc, argv);
  if (!line.error.empty()) {
    return UsageError(line.error);
  }
  bool csv = false;
  bool import = false;
  std::string import_path;
  const mb::ParsedOption* report = nullptr;
  for (const mb::ParsedOption& option : line.options) {
    switch (option.id) {
      case kHelp:
        std::fputs(kUsage, stdout);
        return mb::FinishStandardOutput(kProgram, 0);
      case kVersion:
        std::printf("roster %s\n", MARKBOOK_VERSION);
        return mb::FinishStandardOutput(kProgram, 0);
      case kCsv:
        csv = true;
        break;
      case kImport:
        import = true;
        import_path = option.argument;
        break;
      case kReport:
      case kReportCards:
        report = &option;
        break;
    }
  }
  if (report != nullptr && report->id == kReportCards) {
    return mb::FinishStandardOutput(kProgram,
                                    mb::WriteReportCardsCommand(report->argument, line.operands));
  }
  if (report != nullptr) {
    if (!line.operands.empty()) {
      return UsageError("--report takes no record name");
    }
    return mb::FinishStandardOutput(kProgram, mb::WriteReportCommand(report->argument));
  }
  if (line.operands.size() > 1) {
    return UsageError("extra operand '" + line.operands[1] + "'");
  }
  if (import) {
    if (csv || !line.operands.empty()) {
      return UsageError("--import takes no other option or record name");
    }
    return mb::FinishStandardOutput(kProgram, mb::ImportClassList(import_path));
  }
  if (csv) {
    if (!line.operands.empty()) {
      return UsageError("--csv takes no record name");
    }
    return mb::FinishStandardOutput(kProgram, PrintCsv());
  }
  mb::RosterOptions options;
  // Taken in any case, so that the place is used once and reaches no later program.
  const mb::ListPlace place = mb::TakeListPlace();
  if (!line.operands.empty()) {
    options.select = line.operands[0];
  } else {
    options.select = place.record_name;
    options.view_state = place.view_state;
  }

  if (const char* datadir = std::getenv("MARKBOOK_DATADIR")) {
    options.library.datadir_override = datadir;
  }
  options.library.installed_path = MARKBOOK_INSTALLED_LIBRARY;
  options.library.executable_dir = mb::ExecutableFolder();

  std::string error;
  if (!mb::StartTerminalConsole("roster", error)) {
    mb::StopTerminalConsole();
    return Fail(error);
  }
  const mb::RosterEnd end = mb::RunRoster(options);
  // Handing over to markbook leaves this screen showing until markbook draws its own.
  if (end.kind == mb::RosterEndKind::kEdit && !mb::StopRequested()) {
    mb::StopTerminalConsoleForHandOver();
  } else {
    mb::StopTerminalConsole();
  }
  if (mb::StopRequested()) {
    return mb::StopExitStatus();
  }
  switch (end.kind) {
    case mb::RosterEndKind::kQuit:
      return 0;
    case mb::RosterEndKind::kStopped:
      return mb::StopExitStatus();
    case mb::RosterEndKind::kFatal:
      return Fail(end.message);
    case mb::RosterEndKind::kEdit: {
      mb::HandOverListPlace({end.record_name, end.view_state});
      const int error_number = mb::ExecProgram("markbook", {end.record_name});
      mb::ReleaseHandOverScreen();
      Fail(std::string("cannot start markbook: ") + std::strerror(error_number));
      return mb::ExecFailureStatus(error_number);
    }
  }
  return 1;
}
