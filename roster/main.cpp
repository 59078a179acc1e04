// roster: the class list of the suite; lists the students of a class folder, starts markbook on
// one of them, adds new students and prints the class as CSV.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/record_file.h"
#include "platform/console.h"
#include "platform/hand_over.h"
#include "platform/terminal.h"
#include "roster/class_folder.h"
#include "roster/class_listing.h"
#include "roster/roster_csv.h"
#include "roster/roster_run.h"

namespace {

constexpr const char* kUsage =
    "Usage: roster [RECORDNAME]\n"
    "       roster --csv\n"
    "List the students of the class folder in the current directory and start markbook\n"
    "on the one chosen (RECORDNAME is chosen first when it is listed).\n"
    "\n"
    "  --csv      print the class as CSV on standard output and exit\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Keys: Up, Down, PgUp, PgDn, Home, End move; Enter edits; N adds a student; Q quits.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "roster: %s\n", message.c_str());
  return 1;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "roster: %s\nTry 'roster --help' for more information.\n", message.c_str());
  return 2;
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
  if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0) {
    return Fail(std::string("cannot write the CSV: ") + std::strerror(errno));
  }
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
  bool csv = false;
  mb::RosterOptions options;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("roster %s\n", MARKBOOK_VERSION);
      return 0;
    }
    if (arg == "--csv") {
      csv = true;
    } else if (arg.starts_with("-")) {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else if (++positional > 1) {
      return UsageError("too many arguments");
    } else {
      options.select = std::string(arg);
    }
  }
  if (csv) {
    if (positional > 0) {
      return UsageError("--csv takes no record name");
    }
    return PrintCsv();
  }

  if (const char* datadir = std::getenv("MARKBOOK_DATADIR")) {
    options.library.datadir_override = datadir;
  }
  options.library.installed_path = MARKBOOK_INSTALLED_LIBRARY;
  options.library.executable_dir = mb::ExecutableFolder();

  std::string error;
  if (!mb::StartTerminalConsole(error)) {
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
      const int error_number = mb::ExecProgram("markbook", {end.record_name});
      mb::ReleaseHandOverScreen();
      return Fail(std::string("cannot start markbook: ") + std::strerror(error_number));
    }
  }
  return 1;
}
