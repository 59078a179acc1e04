/*
 * Looks up terminfo capabilities and turns capability strings into bytes in a screen's output
 * buffer. StringCap and FlagCap reduce terminfo's several failure values to one "not there"
 * answer, which ReadCaps stores in the Caps table. Put runs a sequence through tputs and only
 * appends to the buffer; sending it is left to the caller.
 */
#include "platform/terminal/terminal_caps.h"

#include "platform/terminal/colour_map.h"
#include "platform/terminal/terminal_screen_state.h"
#include "platform/terminal/terminfo.h"

namespace mb {
namespace {

// tputs passes its callback nothing but the byte, so the destination travels here; it is set only
// while Put runs, and AppendByte relies on that.
std::string* g_capture = nullptr;

int AppendByte(int byte) {
  g_capture->push_back(static_cast<char>(byte));
  return byte;
}

const char* StringCap(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives (char*)-1 for a name that is not a string capability and null for one the
  // terminal lacks.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return nullptr;
  }
  return value;
}

bool FlagCap(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace

Caps ReadCaps() {
  Caps caps;
  caps.cup = StringCap("cup");
  caps.clear_all = StringCap("clear");
  caps.sgr0 = StringCap("sgr0");
  caps.setaf = StringCap("setaf");
  caps.setab = StringCap("setab");
  caps.bold_on = StringCap("bold");
  caps.dim_on = StringCap("dim");
  caps.reverse_on = StringCap("rev");
  caps.blink_on = StringCap("blink");
  caps.civis = StringCap("civis");
  caps.cnorm = StringCap("cnorm");
  caps.smcup = StringCap("smcup");
  caps.rmcup = StringCap("rmcup");
  caps.rmam = StringCap("rmam");
  caps.smam = StringCap("smam");
  caps.bel = StringCap("bel");
  caps.flash = StringCap("flash");
  caps.ss = StringCap("Ss");
  caps.last_cell_scrolls = FlagCap("am") && !FlagCap("xenl") && caps.rmam == nullptr;
  return caps;
}

int NumberCap(const char* name) {
  return tigetnum(name);
}

void Put(TerminalScreen& screen, const char* sequence) {
  if (sequence == nullptr) {
    return;
  }
  // tputs works from the current terminal's data, so this screen's entry is selected first.
  set_curterm(screen.terminal);
  g_capture = &screen.out;
  tputs(sequence, 1, AppendByte);
  g_capture = nullptr;
}

}  // namespace mb
