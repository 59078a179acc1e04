#pragma once

#include <string>

namespace mb {

struct TerminalScreen;

// Terminal capabilities, looked up once.
struct Caps {
  const char* cup = nullptr;
  const char* clear_all = nullptr;
  const char* sgr0 = nullptr;
  const char* setaf = nullptr;
  const char* setab = nullptr;
  const char* bold_on = nullptr;
  const char* dim_on = nullptr;
  const char* reverse_on = nullptr;
  const char* blink_on = nullptr;
  const char* civis = nullptr;
  const char* cnorm = nullptr;
  const char* smcup = nullptr;
  const char* rmcup = nullptr;
  const char* rmam = nullptr;
  const char* smam = nullptr;
  const char* bel = nullptr;
  const char* flash = nullptr;     // visible bell
  const char* ss = nullptr;        // DECSCUSR (terminfo Ss)
  bool last_cell_scrolls = false;  // auto margins without the xenl glitch, and no way out
};

// The capabilities of the terminal that setupterm made current.
Caps ReadCaps();

// A number capability of the current terminal; negative when it has none.
int NumberCap(const char* name);

// Appends a capability string to the screen's output, dropping its padding marks; nullptr adds
// nothing.
void Put(TerminalScreen& screen, const char* sequence);

}  // namespace mb
