// roster: the class list of the suite; lists the students of a class folder, starts markbook on
// one of them, adds new students, imports a class list, prints the class as CSV and writes its
// printable reports. main only wires: the options are read in roster_options, carried out in
// roster_command.
#include "platform/system/command_line.h"
#include "platform/system/environment.h"
#include "platform/system/signals.h"
#include "roster/roster_command.h"
#include "roster/roster_options.h"

int main(int argc, char** argv) {
  mb::IgnoreFileSizeSignal();
  // Names sort by the user's collation; the console takes its character type itself.
  mb::UseLocaleCollation();
  const mb::CommandLine line = mb::ParseCommandLine(mb::RosterOptionDefs(), argc, argv);
  if (!line.error.empty()) {
    return mb::ReportUsageError("roster", line.error);
  }
  return mb::RunRosterCommand(mb::ReadRosterCommand(line));
}
