#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace mb {

// How a refused key is signalled: the bell, a flash of the screen, or both.
enum class BellStyle { kAudible, kVisible, kBoth };

// What the user asked of every terminal program through the environment.
struct TerminalConventions {
  bool monochrome = false;  // NO_COLOR: draw with attributes only
  int escape_wait_ms =
      kEscapeWaitMs;  // ESCDELAY: how long a lone Esc waits for the rest of a sequence
  BellStyle bell_style = BellStyle::kAudible;  // MARKBOOK_BELL
};

// The longest ESCDELAY taken; a longer one would make Esc seem dead, so it is ignored.
inline constexpr int kLongestEscapeWaitMs = 10000;

// True when NO_COLOR is set to anything but the empty string (nullptr when unset).
bool NoColourAsked(const char* no_color);

// ESCDELAY in milliseconds, as curses programs read it: digits only, 0 to
// kLongestEscapeWaitMs; anything else (unset, empty, signs, units, too long) gives
// `default_ms`.
int EscapeWaitFromEnvironment(const char* escdelay, int default_ms);

// MARKBOOK_BELL: "audible", "visible" or "both" (any case); unset or anything else is audible.
BellStyle BellStyleFromEnvironment(const char* value);

// Reads NO_COLOR, ESCDELAY and MARKBOOK_BELL.
TerminalConventions ReadTerminalConventions();

// One stretch of a capability string and the pause its padding asks for after it.
struct PaddedPiece {
  std::string text;
  int pause_ms = 0;
};

// Splits a terminfo string at its padding marks ("$<100/>", "$<5*>", "$<2.5>"), so a flash can
// pause between reverse video and normal video without sending padding bytes.
std::vector<PaddedPiece> SplitPadding(std::string_view capability);

}  // namespace mb
