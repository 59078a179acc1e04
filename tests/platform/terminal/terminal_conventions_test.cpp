/*
 * Checks how environment values and a terminal's flash string are read. Three parsers take a raw
 * value, with a null pointer for an unset variable, and are tested by tables; one test then sets
 * real variables and reads them through ReadTerminalConventions. The last test covers
 * SplitPadding, which cuts a capability string into pieces of text, each with the pause after it.
 */
#include "platform/terminal/terminal_conventions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb {
namespace {

TEST(TerminalConventions, NoColourIsAskedByAnyValueButTheEmptyOne) {
  struct Case {
    const char* value;
    bool monochrome;
  };
  const std::vector<Case> cases = {
      {nullptr, false}, {"", false}, {"1", true}, {"0", true}, {"false", true}, {" ", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoColourAsked(c.value), c.monochrome) << (c.value ? c.value : "(unset)");
  }
}

TEST(TerminalConventions, EscapeWaitTakesPlainMillisecondsOnly) {
  // Differs from the result of each valid row, so a fallback cannot pass for a parsed value.
  constexpr int kDefault = 25;
  struct Case {
    const char* value;
    int wait_ms;
  };
  // A value counts whole or not at all: "5ms" must not be read as 5. The upper limit of 10000 is
  // included, and a number too long for 64 bits must fall back instead of wrapping round.
  const std::vector<Case> cases = {
      {nullptr, kDefault}, {"", kDefault},
      {"100", 100},        {"0", 0},
      {"007", 7},          {"10000", 10000},
      {"10001", kDefault}, {"99999999999999999999", kDefault},
      {"-5", kDefault},    {"+5", kDefault},
      {"5ms", kDefault},   {" 5", kDefault},
      {"5 ", kDefault},    {"2.5", kDefault},
      {"abc", kDefault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeWaitFromEnvironment(c.value, kDefault), c.wait_ms)
        << (c.value ? c.value : "(unset)");
  }
}

TEST(TerminalConventions, BellStyleNamesAreTakenInAnyCase) {
  struct Case {
    const char* value;
    BellStyle style;
  };
  const std::vector<Case> cases = {
      {nullptr, BellStyle::kAudible},    {"", BellStyle::kAudible},
      {"audible", BellStyle::kAudible},  {"visible", BellStyle::kVisible},
      {"VISIBLE", BellStyle::kVisible},  {"both", BellStyle::kBoth},
      {"Both", BellStyle::kBoth},        {"flash", BellStyle::kAudible},
      {"visible ", BellStyle::kAudible},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BellStyleFromEnvironment(c.value), c.style) << (c.value ? c.value : "(unset)");
  }
}

TEST(TerminalConventions, ReadsTheEnvironment) {
  // The last argument replaces a value inherited from the shell, so the first reading does not
  // depend on where the test runs.
  setenv("NO_COLOR", "1", 1);
  setenv("ESCDELAY", "100", 1);
  setenv("MARKBOOK_BELL", "both", 1);
  TerminalConventions read = ReadTerminalConventions();
  EXPECT_TRUE(read.monochrome);
  EXPECT_EQ(read.escape_wait_ms, 100);
  EXPECT_EQ(read.bell_style, BellStyle::kBoth);
  unsetenv("NO_COLOR");
  unsetenv("ESCDELAY");
  unsetenv("MARKBOOK_BELL");
  read = ReadTerminalConventions();
  EXPECT_FALSE(read.monochrome);
  EXPECT_EQ(read.escape_wait_ms, kEscapeWaitMs);
  EXPECT_EQ(read.bell_style, BellStyle::kAudible);
}

// The pieces joined as "text|pause|text|pause...", so a table row shows the whole split.
std::string Pieces(const char* capability) {
  std::string joined;
  for (const PaddedPiece& piece : SplitPadding(capability)) {
    joined += piece.text + "|" + std::to_string(piece.pause_ms) + "|";
  }
  return joined;
}

TEST(TerminalConventions, FlashPaddingBecomesPausesBetweenItsParts) {
  struct Case {
    const char* capability;
    const char* pieces;
  };
  // A fraction must come out as whole milliseconds, 2.5 as 3. A mark right after another gives a
  // piece with empty text, so 1 and 2 stay separate pauses. Text after the last mark gets pause 0,
  // but a string that ends in a mark gets no extra empty piece; an empty string still gives one.
  const std::vector<Case> cases = {
      {"\x1bg", "\x1bg|0|"},                                    // tmux: no padding
      {"\x1b[?5h$<100/>\x1b[?5l", "\x1b[?5h|100|\x1b[?5l|0|"},  // xterm
      {"\x1b[?5h$<200/>\x1b[?5l", "\x1b[?5h|200|\x1b[?5l|0|"},  // the Linux console
      {"a$<5*>b$<2.5>", "a|5|b|3|"},                            // proportional, fraction
      {"a$<1>$<2>b", "a|1||2|b|0|"},                            // two marks in a row
      {"a$<x>b", "a$<x>b|0|"},                                  // not a padding mark
      {"a$<12", "a$<12|0|"},                                    // unclosed
      {"", "|0|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pieces(c.capability), c.pieces) << c.capability;
  }
}

}  // namespace
}  // namespace mb
