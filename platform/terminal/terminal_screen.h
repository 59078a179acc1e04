#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/pc/console.h"

namespace mb {

// The console drawn on a terminal through curses: PC glyphs and colours, the cursor and its
// shape, the bell. Knows nothing of keys or signals, so it can be driven on any stream.
struct TerminalScreen;

// Starts curses on `out` (and `in`, whose tty modes it sets) for the terminal type `term_type`
// (nullptr: $TERM). Returns nullptr with a one-line reason when the type is unknown.
TerminalScreen* OpenTerminalScreen(FILE* out, FILE* in, const char* term_type,
                                   std::string& error_message);

// The program's name as the too-small notice gives it ("roster needs at least 80 x 24"), and the
// rows it needs (80 columns always).
void NameTerminalProgram(TerminalScreen& screen, std::string_view program_name, int least_rows);

// The terminal's size as the kernel gives it (terminfo may hold only its type's usual size);
// nothing is drawn. Sizes of 0 are ignored.
void TakeTerminalSize(TerminalScreen& screen, int rows, int cols);

// Whether the notice names the keys that quit (true while the program waits to start).
void OfferQuitAtNotice(TerminalScreen& screen, bool offer);

// What closing does with the screen the program drew.
enum class ScreenOnClose {
  kRestore,  // back to the shell's screen
  kKeep,     // left showing, for the program of the suite that takes over and draws over it
};

// Gives the terminal back (default cursor shape, cooked mode, and the shell's screen unless
// kept) and frees everything. With kKeep, `restore_sequence` receives what would have given the
// shell's screen back, to send should the hand-over fail.
void CloseTerminalScreen(TerminalScreen* screen, ScreenOnClose on_close = ScreenOnClose::kRestore,
                         std::string* restore_sequence = nullptr);

// The terminal's size in rows and columns as curses knows it.
int TerminalRows(const TerminalScreen& screen);
int TerminalCols(const TerminalScreen& screen);

// Sends what changed since the last present: cells, cursor place, visibility and shape. Only the
// part of the grid the terminal has room for is drawn. While the terminal is too small only the
// notice shows.
void PresentGrid(TerminalScreen& screen, const ConsoleState& state);

// The terminal now has this size: shows the too-small notice below the program's least size,
// otherwise draws `state` whole.
void ResizeTerminalScreen(TerminalScreen& screen, int rows, int cols, const ConsoleState& state);

// True while the terminal is smaller than the program needs and shows the notice.
bool TerminalTooSmall(const TerminalScreen& screen);

// Gives the terminal to the shell for a suspension (default cursor, cooked mode, main screen).
void SuspendTerminalScreen(TerminalScreen& screen);
// Takes the terminal back after a suspension; the next resize or present draws everything.
void ResumeTerminalScreen(TerminalScreen& screen);

// Forgets what the terminal shows, so the next present draws every cell.
void InvalidateTerminalScreen(TerminalScreen& screen);

// The error buzz: the bell, and on the Linux console each tone at its pitch for `tone_ms`.
void SoundTerminalBell(TerminalScreen& screen, const int* tones_hz, int tone_count, int tone_ms);

}  // namespace mb
