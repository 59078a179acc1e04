#pragma once

#include <string>
#include <vector>

#include "platform/system/command_line.h"

namespace mb {

// roster's options, as the command line spells them.
enum RosterOptionId {
  kHelpOption = 1,
  kVersionOption,
  kCsvOption,
  kImportOption,
  kReportOption,
  kReportCardsOption,
  kIdColumnOption,
  kThreadsOption,
  kAllScoresOption,
  kImportScoresOption,
  kSkipRefusedOption,
  kBreakClaimOption,
  kYesOption,
};

// What one command line asked roster to do.
struct RosterCommand {
  bool help = false;
  bool version = false;
  bool csv = false;
  const ParsedOption* import = nullptr;
  const ParsedOption* id_column = nullptr;  // with --import
  const ParsedOption* report = nullptr;     // --report or --report-cards
  const ParsedOption* threads = nullptr;
  bool all_scores = false;  // --csv with every score slot
  const ParsedOption* import_scores = nullptr;
  bool skip_refused = false;  // --import-scores writes the rows taken
  const ParsedOption* break_claim = nullptr;
  bool yes = false;  // --break-claim without asking
  std::vector<std::string> operands;
};

// The definitions getopt_long takes for roster's options.
std::vector<OptionDef> RosterOptionDefs();

// The command a parsed command line asks for; `line` must outlive it.
RosterCommand ReadRosterCommand(const CommandLine& line);

// roster --help: the options and the keys of the list.
std::string RosterUsageText();

}  // namespace mb
