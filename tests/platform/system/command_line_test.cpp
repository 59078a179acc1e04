/*
 * Runs ParseCommandLine on short word lists and compares the outcome as one line of text. Parse
 * turns the words into an argv and calls the parser with the option table kSpecs, then Show writes
 * the result as "<id=argument>" for options and "[word]" for operands, or as the error alone.
 * Further tests check that one parse leaves nothing behind for the next and that the caller's argv
 * keeps its order. The last two cover the exit status for a failed exec and the escaping of
 * control bytes in printed text.
 */
#include "platform/system/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

namespace mb {
namespace {

// These ids are what Show prints, so the numbers in the expected texts depend on this order:
// "<4=x.csv>" is kImport.
enum { kHelp = 1, kVersion, kCsv, kImport };

// The third field says whether the option takes an argument, and '\0' marks one without a short
// form, as "csv" has.
constexpr std::array<OptionDef, 4> kSpecs = {{
    {"help", 'h', false, kHelp},
    {"version", 'V', false, kVersion},
    {"csv", '\0', false, kCsv},
    {"import", 'i', true, kImport},
}};

// Takes the words by value because argv needs writable char pointers. They point into this copy,
// which must not grow or be reassigned before the parser returns.
CommandLine Parse(std::vector<std::string> words, bool options_first = false) {
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  return ParseCommandLine(kSpecs, static_cast<int>(argv.size()), argv.data(), options_first);
}

// Options are written before operands, so how the two were mixed on the command line is lost: "ann
// --csv" shows as "<3>[ann]". Once there is an error, whatever else was parsed is not shown.
std::string Show(const CommandLine& line) {
  std::string text;
  for (const ParsedOption& option : line.options) {
    text += "<" + std::to_string(option.id) +
            (option.argument.empty() ? "" : "=" + option.argument) + ">";
  }
  for (const std::string& operand : line.operands) {
    text += "[" + operand + "]";
  }
  return line.error.empty() ? text : "error: " + line.error;
}

TEST(CommandLine, ParsesAsGnuToolsDo) {
  struct Case {
    std::vector<std::string> words;
    bool options_first;
    const char* want;
  };
  // With options_first set, parsing stops at the first operand: "list -h" gives two operands,
  // while "-V list" still gives the option. In the errors, a long option is quoted as typed with
  // its "=1", a short one by its letter alone.
  const Case cases[] = {
      {{"prog"}, false, ""},
      {{"prog", "-h"}, false, "<1>"},
      {{"prog", "--help"}, false, "<1>"},
      {{"prog", "--he"}, false, "<1>"},  // an unambiguous abbreviation
      {{"prog", "-V"}, false, "<2>"},
      {{"prog", "ann", "--csv"}, false, "<3>[ann]"},  // options after operands
      {{"prog", "--", "-ann"}, false, "[-ann]"},      // "--" ends the options
      {{"prog", "-", "ann"}, false, "[-][ann]"},
      {{"prog", "a", "b"}, false, "[a][b]"},
      {{"prog", "--import=x.csv"}, false, "<4=x.csv>"},
      {{"prog", "--import", "x.csv"}, false, "<4=x.csv>"},
      {{"prog", "-i", "x.csv"}, false, "<4=x.csv>"},
      {{"prog", "-ix.csv"}, false, "<4=x.csv>"},
      {{"prog", "list", "-h"}, true, "[list][-h]"},  // a command word keeps its own words
      {{"prog", "-V", "list"}, true, "<2>[list]"},
      {{"prog", "--bogus"}, false, "error: unrecognized option '--bogus'"},
      {{"prog", "--bogus=1"}, false, "error: unrecognized option '--bogus=1'"},
      {{"prog", "-x"}, false, "error: invalid option -- 'x'"},
      {{"prog", "--csv=1"}, false, "error: option '--csv=1' doesn't allow an argument"},
      {{"prog", "--import"}, false, "error: option '--import' requires an argument"},
      {{"prog", "-i"}, false, "error: option requires an argument -- 'i'"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& word : c.words) {
      words += word + " ";
    }
    EXPECT_EQ(Show(Parse(c.words, c.options_first)), c.want) << words;
  }
}

TEST(CommandLine, ParsesAgainFromTheStart) {
  EXPECT_EQ(Show(Parse({"prog", "-x"})), "error: invalid option -- 'x'");
  EXPECT_EQ(Show(Parse({"prog", "-h", "ann"})), "<1>[ann]");
}

TEST(CommandLine, LeavesTheCallersWordsInTheirOrder) {
  std::vector<std::string> words = {"prog", "ann", "--csv"};
  // The operand stands before the option, the order that a parser which moves operands to the end
  // of argv would change.
  std::vector<char*> argv = {words[0].data(), words[1].data(), words[2].data()};
  ParseCommandLine(kSpecs, 3, argv.data());
  EXPECT_STREQ(argv[1], "ann");
  EXPECT_STREQ(argv[2], "--csv");
}

TEST(CommandLine, ExecFailuresGiveTheShellsStatuses) {
  EXPECT_EQ(ExecFailureStatus(ENOENT), 127);
  EXPECT_EQ(ExecFailureStatus(EACCES), 126);
  EXPECT_EQ(ExecFailureStatus(ENOEXEC), 126);
}

// What a file name or a lock file put in a message cannot steer the terminal it is printed on.
TEST(CommandLine, TerminalTextShowsControlBytes) {
  // A control byte becomes a backslash, x and two lower-case hex digits, so "\r" shows as \x0d.
  // Spaces and printable characters stay as they are.
  EXPECT_EQ(TerminalText("ann \x1b]0;owned\x07 \r\n\x7f"),
            "ann \\x1b]0;owned\\x07 \\x0d\\x0a\\x7f");
  // Bytes from 0x80 up pass unchanged, or accented names in UTF-8 would be unreadable.
  EXPECT_EQ(TerminalText("\xc3\xa9l\xc3\xa8ve"), "\xc3\xa9l\xc3\xa8ve");
}

}  // namespace
}  // namespace mb
