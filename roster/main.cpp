// roster: the class list of the suite; lists the students of a class folder, starts markbook on
// one of them, adds new students, imports a class list, prints the class as CSV and writes its
// printable reports.
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_folder.h"
#include "class/class_listing.h"
#include "platform/pc/console.h"
#include "platform/system/command_line.h"
#include "platform/system/files.h"
#include "platform/system/hand_over.h"
#include "platform/system/signals.h"
#include "platform/terminal/terminal.h"
#include "records/record_file.h"
#include "reports/class_csv.h"
#include "roster/import_option.h"
#include "roster/list_place.h"
#include "roster/report_commands.h"
#include "roster/roster_keys.h"
#include "roster/roster_run.h"

namespace {

constexpr const char* kProgram = "roster";

constexpr const char* kUsageHead =
    "Usage: roster [OPTION]... [DIR] [RECORDNAME]\n"
    "List the students of a class folder and start markbook on the one chosen.\n"
    "DIR is the class folder (the current directory when none is given); a single\n"
    "operand that names no folder is a RECORDNAME, chosen first when it is listed.\n"
    "markbook is started from roster's own folder when it is there, else from the\n"
    "PATH.\n"
    "\n";

enum OptionId { kHelp = 1, kVersion, kCsv, kImport, kReport, kReportCards };

// One option: how the command line spells it and how the help shows it. A new option is a row.
struct RosterOption {
  mb::OptionDef def;
  const char* shown;
  const char* help;
};

// A help text's lines are joined by "\n"; each line goes in the help column.
constexpr std::array kRosterOptions = {
    RosterOption{{"csv", '\0', false, kCsv},
                 "    --csv",
                 "print the class as CSV on standard output and exit"},
    RosterOption{{"import", '\0', true, kImport},
                 "    --import=FILE",
                 "add a student for each row of the CSV class list FILE;\n"
                 "nothing already in the class is changed"},
    RosterOption{{"report", '\0', true, kReport},
                 "    --report=FILE",
                 "write the printable class report (HTML) to FILE"},
    RosterOption{{"report-cards", '\0', true, kReportCards},
                 "    --report-cards=FILE [RECORDNAME]...",
                 "write one printable report card per student (HTML) to\n"
                 "FILE: the students named, or all of them"},
    RosterOption{{"help", 'h', false, kHelp}, "-h, --help", "show this help and exit"},
    RosterOption{{"version", 'V', false, kVersion}, "-V, --version", "show the version and exit"},
};

// The width of the column of options and keys; a longer one has its help on the lines below.
constexpr size_t kShownWidth = 18;

// One entry of the help: `shown` in its column, then each line of `help` beside it.
std::string HelpEntry(std::string_view shown, std::string_view help) {
  const std::string indent(2 + kShownWidth, ' ');
  std::string text = "  " + std::string(shown);
  if (shown.size() < kShownWidth) {
    text.resize(indent.size(), ' ');
  } else {
    text += "\n" + indent;
  }
  for (size_t start = 0;;) {
    const size_t end = help.find('\n', start);
    text += help.substr(start, end - start);
    text += "\n";
    if (end == std::string_view::npos) {
      return text;
    }
    text += indent;
    start = end + 1;
  }
}

// The help: the options of kRosterOptions and the keys of the list's key table.
std::string UsageText() {
  std::string text = kUsageHead;
  for (const RosterOption& option : kRosterOptions) {
    text += HelpEntry(option.shown, option.help);
  }
  text += "\nKeys of the list:\n";
  text += HelpEntry("Up Down PgUp PgDn Home End", "move");
  for (const mb::KeyAction& action : mb::RosterKeyActions()) {
    text += HelpEntry(action.key_name, action.help);
  }
  text +=
      "\nIn a find (/): typing narrows to the first match; Down or Ctrl-N next, Up or\n"
      "Ctrl-P previous; Enter keeps the student chosen, Esc goes back.\n";
  return text;
}

std::vector<mb::OptionDef> OptionDefs() {
  std::vector<mb::OptionDef> defs;
  for (const RosterOption& option : kRosterOptions) {
    defs.push_back(option.def);
  }
  return defs;
}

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

// The class folder and the RecordName to choose first, from the operands.
struct Operands {
  std::string folder;
  std::string select;
};

bool IsFolder(const std::string& path) {
  mb::PathKind kind = mb::PathKind::kOther;
  return mb::FindPathKind(path, kind).ok() && kind == mb::PathKind::kFolder;
}

// "DIR", "RECORDNAME" or "DIR RECORDNAME"; returns the usage error, if any.
std::string SplitOperands(const std::vector<std::string>& words, Operands& operands) {
  if (words.size() > 2) {
    return "extra operand '" + words[2] + "'";
  }
  if (words.size() == 2) {
    if (!IsFolder(words[0])) {
      return "'" + words[0] + "' is not a folder";
    }
    operands = {words[0], words[1]};
  } else if (words.size() == 1) {
    operands = IsFolder(words[0]) ? Operands{words[0], {}} : Operands{{}, words[0]};
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  mb::IgnoreFileSizeSignal();
  // Names sort by the user's collation; the console takes its character type itself.
  std::setlocale(LC_COLLATE, "");
  const mb::CommandLine line = mb::ParseCommandLine(OptionDefs(), argc, argv);
  if (!line.error.empty()) {
    return UsageError(line.error);
  }
  bool csv = false;
  const mb::ParsedOption* import = nullptr;
  const mb::ParsedOption* report = nullptr;
  for (const mb::ParsedOption& option : line.options) {
    switch (option.id) {
      case kHelp:
        std::fputs(UsageText().c_str(), stdout);
        return mb::FinishStandardOutput(kProgram, 0);
      case kVersion:
        std::printf("roster %s\n", MARKBOOK_VERSION);
        return mb::FinishStandardOutput(kProgram, 0);
      case kCsv:
        csv = true;
        break;
      case kImport:
        import = &option;
        break;
      case kReport:
      case kReportCards:
        report = &option;
        break;
    }
  }
  // The report cards take record names for operands, so they are not a class folder's.
  if (report != nullptr && report->id == kReportCards) {
    return mb::FinishStandardOutput(kProgram,
                                    mb::WriteReportCardsCommand(report->argument, line.operands));
  }
  Operands operands;
  if (const std::string error = SplitOperands(line.operands, operands); !error.empty()) {
    return UsageError(error);
  }
  if (!operands.folder.empty()) {
    const mb::FileError entered = mb::ChangeFolder(operands.folder);
    if (!entered.ok()) {
      return Fail("cannot enter class folder \"" + operands.folder +
                  "\": " + mb::SystemReason(entered.error_number));
    }
  }
  if (csv || import != nullptr || report != nullptr) {
    if (!operands.select.empty()) {
      const char* option = import != nullptr   ? "--import"
                           : report != nullptr ? "--report"
                                               : "--csv";
      return UsageError(std::string(option) + " takes no record name, and '" + operands.select +
                        "' is no class folder");
    }
    if (import != nullptr) {
      return mb::FinishStandardOutput(kProgram, mb::ImportClassList(import->argument));
    }
    if (report != nullptr) {
      return mb::FinishStandardOutput(kProgram, mb::WriteReportCommand(report->argument));
    }
    return mb::FinishStandardOutput(kProgram, PrintCsv());
  }
  mb::RosterOptions options;
  // Taken in any case, so that the place is used once and reaches no later program.
  const mb::ListPlace place = mb::TakeListPlace();
  if (!operands.select.empty()) {
    options.select = operands.select;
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
      const int error_number = mb::ExecProgram(mb::ProgramBeside("markbook"), {end.record_name});
      mb::ReleaseHandOverScreen();
      Fail(std::string("cannot start markbook: ") + std::strerror(error_number));
      return mb::ExecFailureStatus(error_number);
    }
  }
  return 1;
}
