#include "platform/terminal_screen.h"

#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/colour_map.h"
#include "platform/cp437.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace mb {

enum class CursorShape { kUnknown, kBlock, kUnderline };

struct TerminalScreen {
  SCREEN* screen = nullptr;
  int out_fd = -1;
  ColourDepth depth = ColourDepth::kMonochrome;
  bool linux_console = false;
  const char* set_cursor_style = nullptr;  // DECSCUSR (terminfo Ss), if the terminal has it
  int rows = 0;
  int cols = 0;
  bool too_small = false;
  // What the terminal shows now, to send only the cells that changed.
  std::array<uint8_t, kVideoPageBytes> shown{};
  bool shown_valid = false;
  bool cursor_visible_shown = false;
  CursorShape shape_shown = CursorShape::kUnknown;
  bool shape_changed = false;  // a shape was set, so the default must come back at the end
};

namespace {

void WriteAll(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(fd, text, left);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // a terminal that is gone cannot be helped
    }
    text += written;
    left -= static_cast<size_t>(written);
  }
}

void SleepMs(int ms) {
  timespec delay{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

// The sequence that gives the cursor a shape, or nullptr when the terminal cannot.
const char* ShapeSequence(const TerminalScreen& screen, CursorShape shape) {
  if (screen.linux_console) {
    switch (shape) {
      case CursorShape::kBlock:
        return "\x1b[?6c";
      case CursorShape::kUnderline:
        return "\x1b[?4c";  // the lower half, as the PC's insert cursor
      case CursorShape::kUnknown:
        return "\x1b[?0c";
    }
  }
  if (screen.set_cursor_style == nullptr) {
    return nullptr;
  }
  // DECSCUSR: 2 steady block, 4 steady underline, 0 the user's own default.
  const int style = shape == CursorShape::kBlock ? 2 : shape == CursorShape::kUnderline ? 4 : 0;
  return tiparm(screen.set_cursor_style, style);
}

void DefinePairs(const TerminalScreen& screen) {
  if (screen.depth == ColourDepth::kMonochrome) {
    return;
  }
  for (int pair = 1; pair <= PairCount(screen.depth); ++pair) {
    const PairColours colours = ColoursOfPair(pair, screen.depth);
    init_pair(static_cast<short>(pair), static_cast<short>(colours.foreground),
              static_cast<short>(colours.background));
  }
}

void MakeCell(const TerminalScreen& screen, uint8_t code, uint8_t attribute, cchar_t& cell) {
  const CellStyle style = StyleForAttribute(attribute, screen.depth);
  attr_t attrs = A_NORMAL;
  if (style.bold) {
    attrs |= A_BOLD;
  }
  if (style.dim) {
    attrs |= A_DIM;
  }
  if (style.reverse) {
    attrs |= A_REVERSE;
  }
  if (style.blink) {
    attrs |= A_BLINK;
  }
  const wchar_t text[2] = {style.hidden ? L' ' : static_cast<wchar_t>(Cp437Glyph(code)), L'\0'};
  setcchar(&cell, text, attrs, static_cast<short>(style.pair), nullptr);
}

// Writes the cells of each row that differ from what is shown, one span per row; whole-row
// writes neither move the cursor nor scroll at the last cell.
void PutChangedCells(TerminalScreen& screen, const ConsoleState& state) {
  std::array<cchar_t, kScreenCols> cells;
  for (int row = 0; row < kScreenRows; ++row) {
    const size_t row_offset = static_cast<size_t>(row) * kScreenCols * 2;
    int first = kScreenCols;
    int last = -1;
    for (int col = 0; col < kScreenCols; ++col) {
      const size_t offset = row_offset + static_cast<size_t>(col) * 2;
      if (!screen.shown_valid || state.video[offset] != screen.shown[offset] ||
          state.video[offset + 1] != screen.shown[offset + 1]) {
        first = std::min(first, col);
        last = col;
      }
    }
    if (last < 0) {
      continue;
    }
    for (int col = first; col <= last; ++col) {
      const size_t offset = row_offset + static_cast<size_t>(col) * 2;
      MakeCell(screen, state.video[offset], state.video[offset + 1], cells[col]);
    }
    mvwadd_wchnstr(stdscr, row, first, &cells[first], last - first + 1);
  }
  screen.shown = state.video;
  screen.shown_valid = true;
}

void ShowNotice(TerminalScreen& screen) {
  werase(stdscr);
  char line[96];
  std::snprintf(line, sizeof line, "This terminal is %d x %d.", screen.cols, screen.rows);
  mvwaddnstr(stdscr, 0, 0, line, screen.cols);
  mvwaddnstr(stdscr, 1, 0, "MARKBOOK needs at least 80 x 25:", screen.cols);
  mvwaddnstr(stdscr, 2, 0, "please make it larger.", screen.cols);
  curs_set(0);
  screen.cursor_visible_shown = false;
  wrefresh(stdscr);
}

}  // namespace

TerminalScreen* OpenTerminalScreen(FILE* out, FILE* in, const char* term_type,
                                   std::string& error_message) {
  const char* name = term_type != nullptr ? term_type : std::getenv("TERM");
  if (name == nullptr || *name == '\0') {
    error_message = "the terminal type is not set (TERM)";
    return nullptr;
  }
  SCREEN* curses = newterm(name, out, in);
  if (curses == nullptr) {
    error_message = std::string("unknown terminal type \"") + name + "\" (TERM)";
    return nullptr;
  }
  auto* screen = new TerminalScreen;
  screen->screen = curses;
  screen->out_fd = fileno(out);
  set_term(curses);
  // Keys are read by our own decoder; curses only draws. Signals stay on (Ctrl-C, Ctrl-Z).
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  meta(stdscr, TRUE);
  typeahead(-1);
  termios modes{};
  if (tcgetattr(fileno(in), &modes) == 0) {
    // Ctrl-S must not freeze the screen.
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(fileno(in), TCSANOW, &modes);
    def_prog_mode();
  }
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  screen->linux_console = std::strncmp(name, "linux", 5) == 0;
  char cap_name[] = "Ss";
  const char* style = tigetstr(cap_name);
  if (style != nullptr && style != reinterpret_cast<char*>(-1)) {
    screen->set_cursor_style = style;
  }
  // COLORS and COLOR_PAIRS are known only once colour has been started.
  const bool colour = has_colors() && start_color() == OK;
  if (colour) {
    use_default_colors();
  }
  screen->depth = ChooseColourDepth(colour, COLORS, COLOR_PAIRS);
  DefinePairs(*screen);
  screen->rows = LINES;
  screen->cols = COLS;
  screen->too_small = screen->rows < kScreenRows || screen->cols < kScreenCols;
  curs_set(0);
  return screen;
}

void CloseTerminalScreen(TerminalScreen* screen) {
  if (screen == nullptr) {
    return;
  }
  set_term(screen->screen);
  if (screen->shape_changed) {
    const char* restore = ShapeSequence(*screen, CursorShape::kUnknown);
    if (restore != nullptr) {
      WriteAll(screen->out_fd, restore);
    }
  }
  curs_set(1);
  endwin();
  delscreen(screen->screen);
  delete screen;
}

int TerminalRows(const TerminalScreen& screen) {
  return screen.rows;
}

int TerminalCols(const TerminalScreen& screen) {
  return screen.cols;
}

bool TerminalTooSmall(const TerminalScreen& screen) {
  return screen.too_small;
}

void PresentGrid(TerminalScreen& screen, const ConsoleState& state) {
  set_term(screen.screen);
  if (screen.too_small) {
    return;  // the notice stays; the grid comes back whole once the terminal is large enough
  }
  PutChangedCells(screen, state);
  if (state.cursor_visible) {
    const int row = std::clamp(state.cursor_row, 1, kScreenRows) - 1;
    const int col = std::clamp(state.cursor_col, 1, kScreenCols) - 1;
    wmove(stdscr, row, col);
  }
  const bool newly_visible = state.cursor_visible && !screen.cursor_visible_shown;
  if (state.cursor_visible != screen.cursor_visible_shown) {
    curs_set(state.cursor_visible ? 1 : 0);
    screen.cursor_visible_shown = state.cursor_visible;
  }
  wrefresh(stdscr);
  if (!state.cursor_visible) {
    return;
  }
  // Only a cursor starting at the top scan line covers the whole cell.
  const CursorShape shape =
      state.cursor_start_line == 0 ? CursorShape::kBlock : CursorShape::kUnderline;
  // Showing the cursor resets its shape on some terminals (the Linux console's cnorm does).
  if (shape != screen.shape_shown || newly_visible) {
    const char* sequence = ShapeSequence(screen, shape);
    if (sequence != nullptr) {
      WriteAll(screen.out_fd, sequence);
      screen.shape_changed = true;
    }
    screen.shape_shown = shape;
  }
}

void ResizeTerminalScreen(TerminalScreen& screen, int rows, int cols, const ConsoleState& state) {
  set_term(screen.screen);
  if (rows > 0 && cols > 0) {
    resizeterm(rows, cols);
  }
  screen.rows = LINES;
  screen.cols = COLS;
  screen.too_small = screen.rows < kScreenRows || screen.cols < kScreenCols;
  InvalidateTerminalScreen(screen);
  if (screen.too_small) {
    ShowNotice(screen);
    return;
  }
  PresentGrid(screen, state);
}

void SuspendTerminalScreen(TerminalScreen& screen) {
  set_term(screen.screen);
  if (screen.shape_changed) {
    const char* restore = ShapeSequence(screen, CursorShape::kUnknown);
    if (restore != nullptr) {
      WriteAll(screen.out_fd, restore);
    }
  }
  curs_set(1);
  endwin();
}

void ResumeTerminalScreen(TerminalScreen& screen) {
  set_term(screen.screen);
  reset_prog_mode();
  // Whatever ran meanwhile may have changed the cursor: show it and set its shape anew.
  curs_set(1);
  screen.cursor_visible_shown = true;
  screen.shape_shown = CursorShape::kUnknown;
  InvalidateTerminalScreen(screen);
}

void InvalidateTerminalScreen(TerminalScreen& screen) {
  set_term(screen.screen);
  screen.shown_valid = false;
  werase(stdscr);
  clearok(curscr, TRUE);
}

void SoundTerminalBell(TerminalScreen& screen, const int* tones_hz, int tone_count, int tone_ms) {
  if (!screen.linux_console || tones_hz == nullptr || tone_count <= 0) {
    WriteAll(screen.out_fd, "\a");
    return;
  }
  // The Linux console sounds its bell at a chosen pitch and length; each tone must end before
  // the next is set, or it would cut the first one off.
  for (int i = 0; i < tone_count; ++i) {
    char sequence[48];
    std::snprintf(sequence, sizeof sequence, "\x1b[10;%d]\x1b[11;%d]\a", tones_hz[i],
                  std::max(tone_ms, 1));
    WriteAll(screen.out_fd, sequence);
    SleepMs(std::max(tone_ms, 1));
  }
  WriteAll(screen.out_fd, "\x1b[10]\x1b[11]");
}

}  // namespace mb
