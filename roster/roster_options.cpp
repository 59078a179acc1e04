/*
 * Keeps roster's options in one table, from which come both the parser's definitions and the help
 * text, and turns the parsed options into a RosterCommand. Each option is known by its id: the
 * definitions hand it to the parser, and ReadRosterCommand switches on it to set a flag or keep a
 * pointer to the parsed option. Whether options go together is not judged here but when the
 * command is run. A new option therefore needs an id and a case in the switch besides its row.
 */
#include "roster/roster_options.h"

#include <array>
#include <string_view>

#include "roster/roster_keys.h"

namespace mb {
namespace {

// The empty line at the end sets this text apart from the first option.
constexpr const char* kUsageHead =
    "Usage: roster [OPTION]... [DIR] [RECORDNAME]\n"
    "List the students of a class folder and start markbook on the one chosen.\n"
    "DIR is the class folder (the current directory when none is given); a single\n"
    "operand that names no folder is a RECORDNAME, chosen first when it is listed.\n"
    "markbook is started from roster's own folder when it is there, else from the\n"
    "PATH.\n"
    "\n";

// One option: how the command line spells it and how the help shows it. A new option is a row.
struct RosterOption {
  // Given in the rows as the long name, the short letter or '\0' for none, whether an argument
  // follows, and the id.
  OptionDef def;
  // Printed as it stands. The four leading spaces put an option without a short letter in line
  // with the long name in "-h, --help".
  const char* shown;
  const char* help;
};

// A help text's lines are joined by "\n"; each line goes in the help column.
constexpr std::array kRosterOptions = {
    RosterOption{{"csv", '\0', false, kCsvOption},
                 "    --csv",
                 "print the class as CSV on standard output and exit"},
    RosterOption{{"import", '\0', true, kImportOption},
                 "    --import=FILE",
                 "add a student for each row of the CSV class list FILE;\n"
                 "nothing already in the class is changed"},
    RosterOption{{"all-scores", '\0', false, kAllScoresOption},
                 "    --all-scores",
                 "with --csv: add every score slot, headed P1.1 to P4.20\n"
                 "or by the column's name"},
    RosterOption{{"import-scores", '\0', true, kImportScoresOption},
                 "    --import-scores=FILE",
                 "put the marks of the CSV file FILE into the class: the\n"
                 "first column names the student (record or name), the\n"
                 "others a slot (P2.6) or a column's name; nothing is\n"
                 "written when a row is refused"},
    RosterOption{{"skip-refused", '\0', false, kSkipRefusedOption},
                 "    --skip-refused",
                 "with --import-scores: write the rows taken even when\n"
                 "others are refused"},
    RosterOption{{"id-column", '\0', true, kIdColumnOption},
                 "    --id-column=NAME",
                 "with --import: the column headed NAME holds the school's\n"
                 "identifier of each student (UPN, student ID, ...)"},
    RosterOption{{"report", '\0', true, kReportOption},
                 "    --report=FILE",
                 "write the printable class report (HTML) to FILE"},
    RosterOption{{"report-cards", '\0', true, kReportCardsOption},
                 "    --report-cards=FILE [RECORDNAME]...",
                 "write one printable report card per student (HTML) to\n"
                 "FILE: the students named, or all of them"},
    RosterOption{{"break-claim", '\0', true, kBreakClaimOption},
                 "    --break-claim=RECORDNAME",
                 "remove the claim another PC left on the student (one\n"
                 "whose PC crashed): shows who holds it and what breaking\n"
                 "it risks, and asks first"},
    RosterOption{{"yes", '\0', false, kYesOption},
                 "    --yes",
                 "with --break-claim: do not ask (without a terminal)"},
    RosterOption{{"threads", '\0', true, kThreadsOption},
                 "    --threads=N",
                 "read a large class with N threads (default: one per\n"
                 "1,024 records, at most 8 and the cores allowed; or\n"
                 "ROSTER_THREADS)"},
    RosterOption{{"help", 'h', false, kHelpOption}, "-h, --help", "show this help and exit"},
    RosterOption{
        {"version", 'V', false, kVersionOption}, "-V, --version", "show the version and exit"},
};

// The width of the column of options and keys; a longer one has its help on the lines below.
constexpr size_t kShownWidth = 18;

// One entry of the help: `shown` in its column, then each line of `help` beside it.
std::string HelpEntry(std::string_view shown, std::string_view help) {
  // Two spaces of margin and the column of 18 make 20, so each help line starts after 20
  // characters.
  const std::string indent(2 + kShownWidth, ' ');
  std::string text = "  " + std::string(shown);
  // Strictly less, so that at least one space is left before the help. "    --import=FILE" has 17
  // characters, makes 19 with the margin and is padded to 20; a text of 18 would touch the help
  // and so goes the other way.
  if (shown.size() < kShownWidth) {
    text.resize(indent.size(), ' ');
  } else {
    // Too long for the column, as "    --import-scores=FILE" is with 24: the help starts on the
    // next line, under the others.
    text += "\n" + indent;
  }
  // The loop has no condition, because the return inside ends it at the last line. For "a\nb" the
  // first pass adds "a" and an indent, and the second adds "b" and returns.
  for (size_t start = 0;;) {
    const size_t end = help.find('\n', start);
    // On the last line `end` is npos, and the huge length that results is cut by substr to what
    // remains.
    text += help.substr(start, end - start);
    text += "\n";
    // Tested after the newline is added and before the indent, so an entry ends with a newline and
    // no stray spaces.
    if (end == std::string_view::npos) {
      return text;
    }
    text += indent;
    start = end + 1;
  }
}

}  // namespace

std::vector<OptionDef> RosterOptionDefs() {
  std::vector<OptionDef> defs;
  for (const RosterOption& option : kRosterOptions) {
    // Only the parser's part of the row is handed out; the help texts stay in this file.
    defs.push_back(option.def);
  }
  return defs;
}

RosterCommand ReadRosterCommand(const CommandLine& line) {
  RosterCommand command;
  command.operands = line.operands;
  // A reference is needed here: the cases store `&option`, and the address of a copy would dangle
  // after each pass. The pointers lead into `line.options`.
  for (const ParsedOption& option : line.options) {
    switch (option.id) {
      case kHelpOption:
        command.help = true;
        break;
      case kVersionOption:
        command.version = true;
        break;
      case kCsvOption:
        command.csv = true;
        break;
      // An option given twice overwrites the pointer, so the last --import on the line is the one
      // used. The same holds for the other options with an argument.
      case kImportOption:
        command.import = &option;
        break;
      case kAllScoresOption:
        command.all_scores = true;
        break;
      case kImportScoresOption:
        command.import_scores = &option;
        break;
      case kSkipRefusedOption:
        command.skip_refused = true;
        break;
      case kIdColumnOption:
        command.id_column = &option;
        break;
      // Both share one pointer, so the later of the two wins. RunRosterCommand tells them apart by
      // the id, since the cards read their operands as record names.
      case kReportOption:
      case kReportCardsOption:
        command.report = &option;
        break;
      case kThreadsOption:
        command.threads = &option;
        break;
      case kBreakClaimOption:
        command.break_claim = &option;
        break;
      case kYesOption:
        command.yes = true;
        break;
      // An id without a case is passed over in silence, so a forgotten case shows up as an option
      // that does nothing.
      default:
        break;
    }
  }
  return command;
}

std::string RosterUsageText() {
  std::string text = kUsageHead;
  for (const RosterOption& option : kRosterOptions) {
    text += HelpEntry(option.shown, option.help);
  }
  text += "\nKeys of the list:\n";
  // Moves are not in the key table, so they are written by hand. The text has 26 characters, which
  // puts "move" on the line below.
  text += HelpEntry("Up Down PgUp PgDn Home End", "move");
  // These rows are the ones FindKeyAction searches, so a key added there appears in the help
  // without a change here.
  for (const KeyAction& action : RosterKeyActions()) {
    text += HelpEntry(action.key_name, action.help);
  }
  // This text and the next come from no table: a change to the keys of the find or of the marks
  // sheet has to be made here as well.
  text +=
      "\nIn a find (/): typing narrows to the first match; Down or Ctrl-N next, Up or\n"
      "Ctrl-P previous; Enter keeps the student chosen, Esc goes back.\n";
  text +=
      "\nIn the marks sheet (M): digits type a mark, which replaces the cell's; Enter\n"
      "stores it and goes down, Tab or Right to the next slot, Esc leaves the cell as\n"
      "it was, Del empties it. F1 there shows its keys.\n";
  return text;
}

}  // namespace mb
