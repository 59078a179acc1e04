#include "platform/terminal_screen.h"

#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/colour_map.h"
#include "platform/cp437.h"

// Only the terminfo layer of ncurses is used: curses' own refresh puts the terminal back to
// normal attributes after every update, which would cost a typed digit over 20 bytes.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; these clash with the console's own names.
#undef cursor_visible

namespace mb {

enum class CursorShape { kUnknown, kBlock, kUnderline };

// The attributes the terminal is drawing with; -1 colours are the terminal's defaults.
struct Pen {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool dim = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const Pen&) const = default;
};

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
  const char* ss = nullptr;        // DECSCUSR (terminfo Ss)
  bool last_cell_scrolls = false;  // auto margins without the xenl glitch, and no way out
};

struct TerminalScreen {
  TERMINAL* terminal = nullptr;
  int out_fd = -1;
  int in_fd = -1;
  termios shell_modes{};
  bool have_modes = false;
  bool suspended = false;  // the shell has the terminal
  Caps caps;
  ColourDepth depth = ColourDepth::kMonochrome;
  bool linux_console = false;
  int rows = 0;
  int cols = 0;
  bool too_small = false;
  std::string out;  // what goes to the terminal in one write
  // setaf and setab for every colour number, worked out once: they are sent for most cells.
  std::array<std::string, 256> foreground_sequence;
  std::array<std::string, 256> background_sequence;
  // The pen and visibility of every attribute byte, worked out once for the colour depth.
  std::array<Pen, 256> attribute_pen;
  std::array<bool, 256> attribute_hidden{};
  bool ansi_cup = false;  // cup is the common "CSI row ; col H", formatted without terminfo
  // What the terminal shows now, to send only what changed.
  std::array<uint8_t, kVideoPageBytes> shown{};
  bool shown_valid = false;
  Pen pen;
  bool pen_known = false;
  int cursor_row = -1;  // where the terminal's cursor is, 0-based; -1 unknown
  int cursor_col = -1;
  int cursor_visible_shown = -1;  // -1 unknown
  CursorShape shape_shown = CursorShape::kUnknown;
  bool shape_changed = false;  // a shape was set, so the default must come back at the end
};

namespace {

std::string* g_capture = nullptr;

int AppendByte(int byte) {
  g_capture->push_back(static_cast<char>(byte));
  return byte;
}

// Appends a capability string, dropping its padding marks.
void Put(TerminalScreen& screen, const char* sequence) {
  if (sequence == nullptr) {
    return;
  }
  set_curterm(screen.terminal);
  g_capture = &screen.out;
  tputs(sequence, 1, AppendByte);
  g_capture = nullptr;
}

void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, text, length);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // a terminal that is gone cannot be helped
    }
    text += written;
    length -= static_cast<size_t>(written);
  }
}

void Flush(TerminalScreen& screen) {
  WriteAll(screen.out_fd, screen.out.data(), screen.out.size());
  screen.out.clear();
}

void SleepMs(int ms) {
  timespec delay{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

const char* StringCap(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return nullptr;
  }
  return value;
}

bool FlagCap(const char* name) {
  return tigetflag(name) > 0;
}

int NumberCap(const char* name) {
  return tigetnum(name);
}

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
  caps.ss = StringCap("Ss");
  caps.last_cell_scrolls = FlagCap("am") && !FlagCap("xenl") && caps.rmam == nullptr;
  return caps;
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

void ResetPen(TerminalScreen& screen) {
  Put(screen, screen.caps.sgr0);
  screen.pen = Pen{};
  screen.pen_known = true;
}

Pen PenForAttribute(const TerminalScreen& screen, uint8_t attribute) {
  const CellStyle style = StyleForAttribute(attribute, screen.depth);
  Pen pen;
  if (screen.depth != ColourDepth::kMonochrome) {
    const PairColours colours = ColoursOfPair(style.pair, screen.depth);
    pen.foreground = colours.foreground;
    pen.background = colours.background;
  }
  pen.bold = style.bold && screen.caps.bold_on != nullptr;
  pen.dim = style.dim && screen.caps.dim_on != nullptr;
  pen.reverse = style.reverse && screen.caps.reverse_on != nullptr;
  pen.blink = style.blink && screen.caps.blink_on != nullptr;
  return pen;
}

// Changes the terminal's attributes to `want`, turning off only by a full reset.
void UsePen(TerminalScreen& screen, const Pen& want) {
  if (screen.pen_known && screen.pen == want) {
    return;
  }
  const Pen& have = screen.pen;
  const bool turn_off = (have.bold && !want.bold) || (have.dim && !want.dim) ||
                        (have.reverse && !want.reverse) || (have.blink && !want.blink) ||
                        (have.foreground != -1 && want.foreground == -1) ||
                        (have.background != -1 && want.background == -1);
  if (!screen.pen_known || turn_off) {
    ResetPen(screen);
  }
  if (want.bold && !screen.pen.bold) {
    Put(screen, screen.caps.bold_on);
  }
  if (want.dim && !screen.pen.dim) {
    Put(screen, screen.caps.dim_on);
  }
  if (want.reverse && !screen.pen.reverse) {
    Put(screen, screen.caps.reverse_on);
  }
  if (want.blink && !screen.pen.blink) {
    Put(screen, screen.caps.blink_on);
  }
  if (want.foreground != screen.pen.foreground && want.foreground >= 0) {
    screen.out += screen.foreground_sequence[want.foreground & 0xFF];
  }
  if (want.background != screen.pen.background && want.background >= 0) {
    screen.out += screen.background_sequence[want.background & 0xFF];
  }
  screen.pen = want;
  screen.pen_known = true;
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

// The UTF-8 bytes of one glyph (every CP437 glyph lies below U+10000).
struct Utf8Glyph {
  std::array<char, 3> bytes{};
  uint8_t length = 0;
};

Utf8Glyph EncodeUtf8(char32_t code_point) {
  Utf8Glyph glyph;
  if (code_point < 0x80) {
    glyph.bytes[0] = static_cast<char>(code_point);
    glyph.length = 1;
  } else if (code_point < 0x800) {
    glyph.bytes[0] = static_cast<char>(0xC0 | (code_point >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    glyph.length = 2;
  } else {
    glyph.bytes[0] = static_cast<char>(0xE0 | (code_point >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    glyph.length = 3;
  }
  return glyph;
}

// Every code's glyph as UTF-8, encoded once.
const std::array<Utf8Glyph, 256>& GlyphTable() {
  static const std::array<Utf8Glyph, 256> table = [] {
    std::array<Utf8Glyph, 256> glyphs;
    for (int code = 0; code < 256; ++code) {
      glyphs[code] = EncodeUtf8(Cp437Glyph(static_cast<uint8_t>(code)));
    }
    return glyphs;
  }();
  return table;
}

void DrawCell(TerminalScreen& screen, int row, int col, uint8_t code, uint8_t attribute) {
  if (screen.caps.last_cell_scrolls && row == screen.rows - 1 && col == screen.cols - 1) {
    return;  // writing there would scroll the whole screen up
  }
  MoveTo(screen, row, col);
  UsePen(screen, screen.attribute_pen[attribute]);
  const Utf8Glyph& glyph = GlyphTable()[screen.attribute_hidden[attribute] ? ' ' : code];
  screen.out.append(glyph.bytes.data(), glyph.length);
  ++screen.cursor_col;
  if (screen.cursor_col >= kScreenCols) {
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

void ShowNotice(TerminalScreen& screen) {
  ClearAll(screen);
  ShowCursorState(screen, false);
  char line[96];
  std::snprintf(line, sizeof line, "This terminal is %d x %d.", screen.cols, screen.rows);
  const char* notice[] = {line, "MARKBOOK needs at least 80 x 25:", "please make it larger."};
  for (int i = 0; i < 3 && i < screen.rows; ++i) {
    Put(screen, tiparm(screen.caps.cup, i, 0));
    screen.out.append(notice[i], std::min<size_t>(std::strlen(notice[i]), screen.cols));
  }
  screen.cursor_row = -1;
  Flush(screen);
}

void PrepareColourSequences(TerminalScreen& screen) {
  if (screen.depth == ColourDepth::kMonochrome) {
    return;
  }
  for (int pc_colour = 0; pc_colour < 16; ++pc_colour) {
    const int colour = CursesColour(pc_colour, screen.depth);
    Put(screen, tiparm(screen.caps.setaf, colour));
    screen.foreground_sequence[colour] = screen.out;
    screen.out.clear();
    Put(screen, tiparm(screen.caps.setab, colour));
    screen.background_sequence[colour] = screen.out;
    screen.out.clear();
  }
}

void PreparePens(TerminalScreen& screen) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto byte = static_cast<uint8_t>(attribute);
    screen.attribute_pen[attribute] = PenForAttribute(screen, byte);
    screen.attribute_hidden[attribute] = StyleForAttribute(byte, screen.depth).hidden;
  }
}

void EnterProgramMode(TerminalScreen& screen) {
  if (screen.have_modes) {
    termios modes = screen.shell_modes;
    // Keys one at a time, unechoed, Enter as 13, all 8 bits; Ctrl-C and Ctrl-Z stay signals.
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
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

void LeaveProgramMode(TerminalScreen& screen) {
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
  if (screen.caps.rmcup != nullptr) {
    Put(screen, screen.caps.rmcup);
  } else {
    // Without an alternate screen, leave the shell a clean screen rather than the form.
    Put(screen, screen.caps.clear_all);
  }
  Flush(screen);
  if (screen.have_modes) {
    tcsetattr(screen.in_fd, TCSAFLUSH, &screen.shell_modes);
  }
}

}  // namespace

TerminalScreen* OpenTerminalScreen(FILE* out, FILE* in, const char* term_type,
                                   std::string& error_message) {
  const char* name = term_type != nullptr ? term_type : std::getenv("TERM");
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
  screen->depth = ChooseColourDepth(colour, NumberCap("colors"), NumberCap("pairs"));
  screen->rows = std::max(NumberCap("lines"), 0);
  screen->cols = std::max(NumberCap("cols"), 0);
  screen->too_small = screen->rows < kScreenRows || screen->cols < kScreenCols;
  PrepareColourSequences(*screen);
  PreparePens(*screen);
  screen->ansi_cup = std::strcmp(screen->caps.cup, "\x1b[%i%p1%d;%p2%dH") == 0;
  screen->have_modes = tcgetattr(screen->in_fd, &screen->shell_modes) == 0;
  EnterProgramMode(*screen);
  return screen;
}

void CloseTerminalScreen(TerminalScreen* screen) {
  if (screen == nullptr) {
    return;
  }
  LeaveProgramMode(*screen);
  del_curterm(screen->terminal);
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
  if (screen.too_small) {
    return;  // the notice stays; the grid comes back whole once the terminal is large enough
  }
  if (!screen.shown_valid) {
    ClearAll(screen);
  }
  constexpr size_t kRowBytes = kScreenCols * 2;
  for (int row = 0; row < kScreenRows; ++row) {
    const size_t row_offset = static_cast<size_t>(row) * kRowBytes;
    if (screen.shown_valid &&
        std::memcmp(&state.video[row_offset], &screen.shown[row_offset], kRowBytes) == 0) {
      continue;  // most presents change a row or two
    }
    for (int col = 0; col < kScreenCols; ++col) {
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
  screen.shown_valid = true;
  if (state.cursor_visible) {
    MoveTo(screen, std::clamp(state.cursor_row, 1, kScreenRows) - 1,
           std::clamp(state.cursor_col, 1, kScreenCols) - 1);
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
  screen.too_small = screen.rows < kScreenRows || screen.cols < kScreenCols;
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

void SoundTerminalBell(TerminalScreen& screen, const int* tones_hz, int tone_count, int tone_ms) {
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
