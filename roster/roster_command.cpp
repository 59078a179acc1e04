/*
 * Carries out a parsed command line as one action and returns its exit status. Help, version and
 * the report cards are settled first; then the thread count is set, the operands are split into a
 * folder and a record name, and the folder is entered. The order matters, since the later commands
 * are given no folder and work in the current directory. When no other command was asked for, the
 * list session opens.
 */
#include "roster/roster_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "class/class_listing.h"
#include "platform/system/command_line.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "roster/break_claim_command.h"
#include "roster/class_operands.h"
#include "roster/import_option.h"
#include "roster/import_scores_option.h"
#include "roster/list_session.h"
#include "roster/report_commands.h"

namespace mb {
namespace {

constexpr const char* kProgram = "roster";

int UsageError(const std::string& message) {
  return ReportUsageError(kProgram, message);
}

// A count of threads from 1 to 256, or 0 when `text` is none.
int ThreadCount(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    // Testing `count` before each further digit keeps the multiplication from overflowing. "2567"
    // still reaches 2567 and is turned down by the last line; "25678" stops here at the 8. A sign,
    // a space or a letter also gives 0.
    if (c < '0' || c > '9' || count > 256) {
      return 0;
    }
    count = count * 10 + (c - '0');
  }
  // An empty text and "0" end here with 0 as well, which the caller takes as no valid count.
  return count <= 256 ? count : 0;
}

// The threads a large class is read with: --threads, else ROSTER_THREADS, else the listing's
// own choice. Returns the usage error, if any.
std::string SetThreads(const ParsedOption* option) {
  const std::optional<std::string> variable = ReadEnvironmentVariable("ROSTER_THREADS");
  // An empty variable counts as unset, while an empty --threads argument goes on and is refused
  // below.
  if (option == nullptr && (!variable || variable->empty())) {
    return {};
  }
  // The option wins, so a bad ROSTER_THREADS does no harm beside a good --threads. Without the
  // option, the return above has made sure that `variable` holds a value.
  const std::string text = option != nullptr ? option->argument : *variable;
  const int count = ThreadCount(text);
  if (count == 0) {
    return (option != nullptr ? "--threads" : "ROSTER_THREADS") +
           std::string(" takes a number of threads from 1 to 256, not '") + text + "'";
  }
  SetClassWorkers(count);
  return {};
}

// The commands that print or write the class and exit; `select` must be empty for them.
int RunClassCommand(const RosterCommand& command, const ClassOperands& operands) {
  // These commands take the whole class, so a leftover operand is an error and not a selection.
  // The message names the option so that the user sees what the operand clashed with.
  if (!operands.select.empty()) {
    const char* option = command.import_scores != nullptr ? "--import-scores"
                         : command.import != nullptr      ? "--import"
                         : command.report != nullptr      ? "--report"
                                                          : "--csv";
    return UsageError(std::string(option) + " takes no record name, and '" + operands.select +
                      "' is no class folder");
  }
  // One command runs for each call, tried in this order, with the plain CSV as the fallback at the
  // end.
  if (command.import != nullptr) {
    return FinishStandardOutput(
        kProgram, ImportClassList(command.import->argument, command.id_column != nullptr
                                                                ? command.id_column->argument
                                                                : std::string()));
  }
  if (command.import_scores != nullptr) {
    return FinishStandardOutput(
        kProgram, ImportScores(command.import_scores->argument, command.skip_refused));
  }
  if (command.report != nullptr) {
    return FinishStandardOutput(kProgram, WriteReportCommand(command.report->argument));
  }
  // RunRosterCommand has already refused --all-scores without --csv, so the flag only picks which
  // CSV is printed.
  if (command.all_scores) {
    return FinishStandardOutput(kProgram, PrintScoresCsvCommand());
  }
  return FinishStandardOutput(kProgram, PrintCsvCommand());
}

}  // namespace

int RunRosterCommand(const RosterCommand& command) {
  if (command.help) {
    std::fputs(RosterUsageText().c_str(), stdout);
    return FinishStandardOutput(kProgram, 0);
  }
  if (command.version) {
    std::printf("roster %s\n", MARKBOOK_VERSION);
    return FinishStandardOutput(kProgram, 0);
  }
  if (command.id_column != nullptr && command.import == nullptr) {
    return UsageError("--id-column goes with --import");
  }
  // The report cards take record names for operands, so they are not a class folder's.
  if (command.report != nullptr && command.report->id == kReportCardsOption) {
    // Returns before the operands are split, so no folder is entered and the cards are for the
    // class in the current directory.
    return FinishStandardOutput(
        kProgram, WriteReportCardsCommand(command.report->argument, command.operands));
  }
  // An empty string means no error, here and for SplitClassOperands. The count has to be set
  // before anything below lists the class.
  if (const std::string error = SetThreads(command.threads); !error.empty()) {
    return UsageError(error);
  }
  ClassOperands operands;
  if (const std::string error = SplitClassOperands(command.operands, operands); !error.empty()) {
    return UsageError(error);
  }
  if (!operands.folder.empty()) {
    const FileError entered = ChangeFolder(operands.folder);
    if (!entered.ok()) {
      return CommandFailure("cannot enter class folder \"" + operands.folder +
                            "\": " + SystemReason(entered.error_number));
    }
  }
  if (command.all_scores && !command.csv) {
    return UsageError("--all-scores goes with --csv");
  }
  if (command.skip_refused && command.import_scores == nullptr) {
    return UsageError("--skip-refused goes with --import-scores");
  }
  if (command.yes && command.break_claim == nullptr) {
    return UsageError("--yes goes with --break-claim");
  }
  // Stands ahead of the class commands, so it is the one that runs if --csv is given too. The
  // record comes from the option's own argument, which leaves an operand only the role of folder.
  if (command.break_claim != nullptr) {
    if (!operands.select.empty()) {
      return UsageError("--break-claim takes the record name, and '" + operands.select +
                        "' is no class folder");
    }
    return FinishStandardOutput(kProgram,
                                BreakClaimCommand(command.break_claim->argument, command.yes));
  }
  // A report that gets this far is --report, since --report-cards returned above.
  if (command.csv || command.import != nullptr || command.import_scores != nullptr ||
      command.report != nullptr) {
    return RunClassCommand(command, operands);
  }
  return RunListSession(operands.select);
}

}  // namespace mb
