#include "platform/terminal/terminal_screen.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/cp437.h"
#include "platform/system/clock.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_pen.h"
#include "platform/terminal/terminal_screen_state.h"
#include "platform/terminal/terminfo.h"

namespace mb {
namespace {

void Flush(TerminalScreen& screen) {
  int ignored_error = 0;  // a terminal that is gone cannot be helped
  WriteAll(screen.out_fd, screen.out, ignored_error);
  screen.out.clear();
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
  if (screen.caps.ss == nullptr) {
    return nullptr;
  }
  // DECSCUSR: 2 steady block, 4 steady underline, 0 the user's own default.
  const int style = shape == CursorShape::kBlock ? 2 : shape == CursorShape::kUnderline ? 4 : 0;
  return tiparm(screen.caps.ss, style);
}

// Appends the decimal digits of a small non-negative number.
void AppendNumber(std::string& out, int value) {
  char digits[12];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

void MoveTo(TerminalScreen& screen, int row, int col) {
  if (screen.cursor_row == row && screen.cursor_col == col) {
    return;
  }
  if (screen.ansi_cup) {
    // The cursor moves for most changed cells; terminfo's parameter engine costs far more.
    screen.out += "\x1b[";
    AppendNumber(screen.out, row + 1);
    screen.out += ';';
    AppendNumber(screen.out, col + 1);
    screen.out += 'H';
  } else {
    Put(screen, tiparm(screen.caps.cup, row, col));
  }
  screen.cursor_row = row;
  screen.cursor_col = col;
}

void DrawCell(TerminalScreen& screen, int row, int col, uint8_t code, uint8_t attribute) {
  if (screen.caps.last_cell_scrolls && row == screen.rows - 1 && col == screen.cols - 1) {
    return;  // writing there would scroll the whole screen up
  }
  // Most cells follow the one drawn before in its pen: no move and no pen to work out.
  if (screen.cursor_row != row || screen.cursor_col != col) {
    MoveTo(screen, row, col);
  }
  bool hidden = screen.attribute_hidden[attribute];
  if (!screen.pen_known || screen.pen_attribute != attribute) {
    UsePen(screen, AttributePen(screen, attribute, hidden));
    screen.pen_attribute = attribute;
  }
  screen.out.append(Cp437GlyphUtf8(hidden ? ' ' : code));
  ++screen.cursor_col;
  if (screen.cursor_col >= screen.cols) {
    screen.cursor_row = -1;  // at the margin terminals differ: place the cursor anew
  }
}

// Clears the terminal and forgets what it showed, so every cell goes out again.
void ClearAll(TerminalScreen& screen) {
  ResetPen(screen);
  Put(screen, screen.caps.clear_all);
  screen.cursor_row = 0;
  screen.cursor_col = 0;
  screen.shown_valid = false;
}

void ShowCursorState(TerminalScreen& screen, bool visible) {
  if (screen.cursor_visible_shown == (visible ? 1 : 0)) {
    return;
  }
  Put(screen, visible ? screen.caps.cnorm : screen.caps.civis);
  screen.cursor_visible_shown = visible ? 1 : 0;
  // Showing the cursor resets its shape on some terminals (the Linux console's cnorm does).
  screen.shape_shown = CursorShape::kUnknown;
}

bool TooSmallFor(const TerminalScreen& screen) {
  return screen.rows < screen.least_rows || screen.cols < kScreenCols;
}

void ShowNotice(TerminalScreen& screen) {
  ClearAll(screen);
  ShowCursorState(screen, false);
  char size_line[96];
  std::snprintf(size_line, sizeof size_line, "This terminal is %d x %d.", screen.cols, screen.rows);
  const std::string notice[] = {
      size_line,
      screen.program_name + " needs at least 80 x " + std::to_string(screen.least_rows) + ":",
      "please make it larger.",
      screen.notice_offers_quit ? "Q or Esc quits." : "",
  };
  for (int i = 0; i < 4 && i < screen.rows; ++i) {
    Put(screen, tiparm(screen.caps.cup, i, 0));
    screen.out.append(notice[i], 0, static_cast<size_t>(std::max(screen.cols, 0)));
  }
  screen.cursor_row = -1;
  Flush(screen);
}

void EnterProgramMode(TerminalScreen& screen) {
  if (screen.have_modes) {
    termios modes = screen.shell_modes;
    // Keys one at a time, unechoed, Enter as 13, all 8 bits. Ctrl-C comes as a key (code 3),
    // so that no key ends a run with work unsaved; Ctrl-Z and Ctrl-\ stay signals.
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    modes.c_cc[VINTR] = _POSIX_VDISABLE;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(screen.in_fd, TCSAFLUSH, &modes);
  }
  Put(screen, screen.caps.smcup);
  Put(screen, screen.caps.rmam);
  screen.cursor_visible_shown = -1;
  screen.shape_shown = CursorShape::kUnknown;
  screen.pen_known = false;
  screen.cursor_row = -1;
  ClearAll(screen);
  Flush(screen);
}

// What gives the shell its own screen back.
void PutScreenRestore(TerminalScreen& screen) {
  if (screen.caps.rmcup != nullptr) {
    Put(screen, screen.caps.rmcup);
  } else {
    // Without an alternate screen, leave the shell a clean screen rather than the form.
    Put(screen, screen.caps.clear_all);
  }
}

void LeaveProgramMode(TerminalScreen& screen, ScreenOnClose on_close = ScreenOnClose::kRestore) {
  ResetPen(screen);
  if (screen.shape_changed) {
    const char* restore = ShapeSequence(screen, CursorShape::kUnknown);
    if (restore != nullptr) {
      screen.out += restore;
    }
    screen.shape_changed = false;
  }
  Put(screen, screen.caps.cnorm);
  Put(screen, screen.caps.smam);
  if (on_close == ScreenOnClose::kRestore) {
    PutScreenRestore(screen);
  }
  Flush(screen);
  if (screen.have_modes) {
    tcsetattr(screen.in_fd, TCSAFLUSH, &screen.shell_modes);
  }
}

}  // namespace

TerminalScreen* OpenTerminalScreen(FILE* out, FILE* in, const char* term_type,
                                   std::string& error_message) {
  const std::string term_variable = ReadEnvironmentVariable("TERM").value_or(std::string());
  const char* name = term_type != nullptr ? term_type : term_variable.c_str();
  if (name == nullptr || *name == '\0') {
    error_message = "the terminal type is not set (TERM)";
    return nullptr;
  }
  int status = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(name, fileno(out), &status) != OK) {
    set_curterm(previous);
    error_message = std::string("unknown terminal type \"") + name + "\" (TERM)";
    return nullptr;
  }
  auto* screen = new TerminalScreen;
  screen->terminal = cur_term;
  screen->out_fd = fileno(out);
  screen->in_fd = fileno(in);
  screen->caps = ReadCaps();
  if (screen->caps.cup == nullptr || screen->caps.clear_all == nullptr) {
    del_curterm(screen->terminal);
    delete screen;
    error_message = std::string("the terminal \"") + name + "\" cannot place the cursor";
    return nullptr;
  }
  screen->out.reserve(16384);
  screen->linux_console = std::strncmp(name, "linux", 5) == 0;
  const bool colour =
      screen->caps.setaf != nullptr && screen->caps.setab != nullptr && NumberCap("colors") >= 8;
  const TerminalConventions conventions = ReadTerminalConventions();
  // NO_COLOR asks for the presentation of a monochrome terminal.
  screen->depth = conventions.monochrome
                      ? ColourDepth::kMonochrome
                      : ChooseColourDepth(colour, NumberCap("colors"), NumberCap("pairs"));
  screen->bell_style = conventions.bell_style;
  screen->rows = std::max(NumberCap("lines"), 0);
  screen->cols = std::max(NumberCap("cols"), 0);
  screen->too_small = TooSmallFor(*screen);
  screen->ansi_cup = std::strcmp(screen->caps.cup, "\x1b[%i%p1%d;%p2%dH") == 0;
  screen->have_modes = tcgetattr(screen->in_fd, &screen->shell_modes) == 0;
  EnterProgramMode(*screen);
  return screen;
}

void CloseTerminalScreen(TerminalScreen* screen, ScreenOnClose on_close,
                         std::string* restore_sequence) {
  if (screen == nullptr) {
    return;
  }
  LeaveProgramMode(*screen, on_close);
  if (on_close == ScreenOnClose::kKeep && restore_sequence != nullptr) {
    PutScreenRestore(*screen);
    *restore_sequence = screen->out;
    screen->out.clear();
  }
  del_curterm(screen->terminal);
  delete screen;
}

void NameTerminalProgram(TerminalScreen& screen, std::string_view program_name, int least_rows) {
  screen.program_name = std::string(program_name);
  screen.least_rows = least_rows;
  screen.too_small = TooSmallFor(screen);
}

void TakeTerminalSize(TerminalScreen& screen, int rows, int cols) {
  if (rows > 0 && cols > 0) {
    screen.rows = rows;
    screen.cols = cols;
    screen.too_small = TooSmallFor(screen);
  }
}

void OfferQuitAtNotice(TerminalScreen& screen, bool offer) {
  screen.notice_offers_quit = offer;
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
  if (screen.too_small) {
    return;  // the notice stays; the grid comes back whole once the terminal is large enough
  }
  // A grid of another shape has nothing in common with what the terminal shows.
  if (screen.shown_cols != state.cols || screen.shown.size() != state.video.size()) {
    screen.shown_valid = false;
  }
  if (!screen.shown_valid) {
    ClearAll(screen);
  }
  const size_t row_bytes = static_cast<size_t>(state.cols) * 2;
  const int rows = std::min(state.rows, screen.rows);
  const int cols = std::min(state.cols, screen.cols);
  for (int row = 0; row < rows; ++row) {
    const size_t row_offset = static_cast<size_t>(row) * row_bytes;
    if (screen.shown_valid &&
        std::memcmp(&state.video[row_offset], &screen.shown[row_offset], row_bytes) == 0) {
      continue;  // most presents change a row or two
    }
    for (int col = 0; col < cols; ++col) {
      const size_t offset = row_offset + static_cast<size_t>(col) * 2;
      const uint8_t code = state.video[offset];
      const uint8_t attribute = state.video[offset + 1];
      if (screen.shown_valid && code == screen.shown[offset] &&
          attribute == screen.shown[offset + 1]) {
        continue;
      }
      DrawCell(screen, row, col, code, attribute);
    }
  }
  screen.shown = state.video;
  screen.shown_cols = state.cols;
  screen.shown_valid = true;
  if (state.cursor_visible) {
    MoveTo(screen, std::clamp(state.cursor_row, 1, rows) - 1,
           std::clamp(state.cursor_col, 1, cols) - 1);
  }
  ShowCursorState(screen, state.cursor_visible);
  if (state.cursor_visible) {
    // Only a cursor starting at the top scan line covers the whole cell.
    const CursorShape shape =
        state.cursor_start_line == 0 ? CursorShape::kBlock : CursorShape::kUnderline;
    if (shape != screen.shape_shown) {
      const char* sequence = ShapeSequence(screen, shape);
      if (sequence != nullptr) {
        screen.out += sequence;
        screen.shape_changed = true;
      }
      screen.shape_shown = shape;
    }
  }
  Flush(screen);
}

void ResizeTerminalScreen(TerminalScreen& screen, int rows, int cols, const ConsoleState& state) {
  if (rows > 0 && cols > 0) {
    screen.rows = rows;
    screen.cols = cols;
  }
  screen.too_small = TooSmallFor(screen);
  InvalidateTerminalScreen(screen);
  if (screen.too_small) {
    ShowNotice(screen);
    return;
  }
  PresentGrid(screen, state);
}

void SuspendTerminalScreen(TerminalScreen& screen) {
  LeaveProgramMode(screen);
  screen.suspended = true;
}

void ResumeTerminalScreen(TerminalScreen& screen) {
  if (screen.have_modes && screen.suspended) {
    // The shell may have changed its own modes meanwhile; those are what to give back. Only
    // then: after a bare SIGCONT the terminal is still in the program's modes.
    tcgetattr(screen.in_fd, &screen.shell_modes);
  }
  screen.suspended = false;
  EnterProgramMode(screen);
}

void InvalidateTerminalScreen(TerminalScreen& screen) {
  screen.shown_valid = false;
}

namespace {

// Flashes the screen with the terminal's visible bell, pausing where its padding asks.
void FlashScreen(TerminalScreen& screen) {
  for (const PaddedPiece& piece : SplitPadding(screen.caps.flash)) {
    screen.out += piece.text;
    Flush(screen);
    if (piece.pause_ms > 0) {
      SleepMs(piece.pause_ms);
    }
  }
}

}  // namespace

void SoundTerminalBell(TerminalScreen& screen, const int* tones_hz, int tone_count, int tone_ms) {
  // A terminal without a visible bell still rings, so a refused key never goes unsignalled.
  if (screen.bell_style != BellStyle::kAudible && screen.caps.flash != nullptr) {
    FlashScreen(screen);
    if (screen.bell_style == BellStyle::kVisible) {
      return;
    }
  }
  if (!screen.linux_console || tones_hz == nullptr || tone_count <= 0) {
    Put(screen, screen.caps.bel != nullptr ? screen.caps.bel : "\a");
    Flush(screen);
    return;
  }
  // The Linux console sounds its bell at a chosen pitch and length; each tone must end before
  // the next is set, or it would cut the first one off.
  for (int i = 0; i < tone_count; ++i) {
    char sequence[48];
    std::snprintf(sequence, sizeof sequence, "\x1b[10;%d]\x1b[11;%d]\a", tones_hz[i],
                  std::max(tone_ms, 1));
    screen.out += sequence;
    Flush(screen);
    SleepMs(std::max(tone_ms, 1));
  }
  screen.out += "\x1b[10]\x1b[11]";
  Flush(screen);
}

}  // namespace mb