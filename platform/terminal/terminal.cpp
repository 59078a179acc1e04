#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/console.h"
#include "platform/system/clock.h"
#include "platform/system/environment.h"
#include "platform/system/signals.h"
#include "platform/terminal/character_set.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_conventions.h"
#include "platform/terminal/terminal_screen.h"

namespace mb {
namespace {

struct Terminal {
  TerminalScreen* screen = nullptr;
  FILE* out = nullptr;
  bool own_out = false;  // `out` was opened here and must be closed
  KeyDecoder decoder;
  int64_t last_byte_ms = 0;            // on the monotonic clock
  int escape_wait_ms = kEscapeWaitMs;  // ESCDELAY, read at start
  bool resize_untold = false;          // the window changed size since the last key
  bool keys_at_notice = false;         // keys typed at the too-small notice are taken (at start)
  // What gives the shell its screen back after a hand-over kept the last one showing.
  std::string kept_screen_restore;
  int kept_screen_fd = -1;
};

Terminal g_terminal;

struct WindowSize {
  int rows = 0;
  int cols = 0;
};

WindowSize ReadWindowSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) {
    return WindowSize{};
  }
  return WindowSize{size.ws_row, size.ws_col};
}

int MsSince(int64_t then_ms) {
  return static_cast<int>(std::min<int64_t>(MonotonicMilliseconds() - then_ms, 1 << 30));
}

// Stops for real with the default action, and takes the terminal back on resumption.
void Suspend() {
  SuspendTerminalScreen(*g_terminal.screen);
  StopForSuspension();
}

// Answers the signals that arrived since the last look: suspension, resumption, resize.
void HandleEvents() {
  TerminalScreen& screen = *g_terminal.screen;
  bool resumed = false;
  if (TakeSuspendRequest()) {
    Suspend();
    resumed = true;
  }
  if (TakeResumed()) {
    resumed = true;
  }
  if (resumed) {
    ResumeTerminalScreen(screen);
  }
  // After a suspension the size may have changed, and the screen must be drawn whole anyway.
  if (TakeResized() || resumed) {
    const WindowSize size = ReadWindowSize(STDIN_FILENO);
    ResizeTerminalScreen(screen, size.rows, size.cols, Console());
    g_terminal.resize_untold = true;
  }
}

// Reads what the terminal has sent; false when it is gone.
bool ReadInput() {
  char bytes[256];
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
  if (got > 0) {
    FeedKeyBytes(g_terminal.decoder, std::string_view(bytes, static_cast<size_t>(got)));
    g_terminal.last_byte_ms = MonotonicMilliseconds();
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
    return true;
  }
  return false;
}

// A key that is complete, or a beginning that has waited long enough to be decided.
bool TakeDecodedKey(KeyString& key) {
  KeyDecoder& decoder = g_terminal.decoder;
  const bool timed_out =
      KeyDecoderWaiting(decoder) && MsSince(g_terminal.last_byte_ms) >= g_terminal.escape_wait_ms;
  while (TakeKey(decoder, timed_out, key)) {
    if (!TerminalTooSmall(*g_terminal.screen) || g_terminal.keys_at_notice) {
      return true;
    }
    // Keys typed at the notice would act on a screen the user cannot see.
  }
  return false;
}

bool NextKeyBackend(void* /*context*/, bool wait, KeyString& key) {
  if (g_terminal.screen == nullptr) {
    RequestStop(0);  // the terminal is gone: no key can ever come
    return false;
  }
  for (;;) {
    HandleEvents();
    if (StopRequested()) {
      return false;
    }
    if (g_terminal.resize_untold) {
      g_terminal.resize_untold = false;
      key = kResizeKey;
      return true;
    }
    if (TakeDecodedKey(key)) {
      return true;
    }
    int timeout_ms = wait ? -1 : 0;
    if (KeyDecoderWaiting(g_terminal.decoder) && wait) {
      timeout_ms = std::max(0, g_terminal.escape_wait_ms - MsSince(g_terminal.last_byte_ms));
    }
    std::array<pollfd, 2> fds = {pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{WakePipeFd(), POLLIN, 0}};
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready < 0 && errno != EINTR) {
      RequestStop(128 + SIGHUP);
      return false;
    }
    const bool woken = ready > 0 && (fds[1].revents & POLLIN) != 0;
    if (woken) {
      DrainWakePipe();
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadInput()) {
      // The terminal hung up: nothing more can be typed, so end as on a hang-up signal.
      RequestStop(128 + SIGHUP);
      return false;
    }
    if (woken && wait) {
      // The waiter has an event of its own to look at (a save that finished).
      HandleEvents();
      return !StopRequested() && TakeDecodedKey(key);
    }
    if (!wait && ready <= 0) {
      HandleEvents();
      return !StopRequested() && TakeDecodedKey(key);
    }
  }
}

void PresentBackend(void* /*context*/, const ConsoleState& state) {
  if (g_terminal.screen != nullptr) {
    PresentGrid(*g_terminal.screen, state);
  }
}

void SoundBackend(void* /*context*/, const int* tones_hz, int tone_count, int tone_ms) {
  if (g_terminal.screen != nullptr) {
    SoundTerminalBell(*g_terminal.screen, tones_hz, tone_count, tone_ms);
  }
}

void WakeBackend(void* /*context*/) {
  WakeKeyWait();
}

void WindowSizeBackend(void* /*context*/, int& rows, int& cols) {
  rows = g_terminal.screen != nullptr ? TerminalRows(*g_terminal.screen) : kScreenRows;
  cols = g_terminal.screen != nullptr ? TerminalCols(*g_terminal.screen) : kScreenCols;
}

// Before the screen starts, so that it is still there to read once the program has ended; each
// line names the program, as its other messages do.
void SayBeforeTheScreen(std::string_view program_name, std::string_view text) {
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program_name.size()), program_name.data(),
                 static_cast<int>(end - start), text.data() + start);
    start = end + 1;
  }
}

// Before the program draws anything: waits while the notice shows, for the terminal to grow.
// Only q and Esc are taken, so that no key typed at the notice reaches the program.
TerminalStart WaitForRoom() {
  TerminalScreen& screen = *g_terminal.screen;
  if (!TerminalTooSmall(screen)) {
    return TerminalStart::kStarted;
  }
  OfferQuitAtNotice(screen, true);
  ResizeTerminalScreen(screen, TerminalRows(screen), TerminalCols(screen), Console());
  g_terminal.keys_at_notice = true;
  TerminalStart outcome = TerminalStart::kStarted;
  KeyString key;
  while (TerminalTooSmall(screen)) {
    if (!NextKeyBackend(nullptr, true, key)) {
      outcome = TerminalStart::kLeft;  // a stop: the caller ends with its status
      break;
    }
    if (key == "q" || key == "Q" || key == CharKey(kEscCode)) {
      outcome = TerminalStart::kLeft;
      break;
    }
  }
  g_terminal.keys_at_notice = false;
  g_terminal.resize_untold = false;  // nothing was drawn yet, so nothing needs drawing again
  OfferQuitAtNotice(screen, false);
  return outcome;
}

}  // namespace

TerminalStart StartTerminalConsole(std::string_view program_name, int least_rows,
                                   std::string& error_message) {
  if (g_terminal.screen != nullptr) {
    return TerminalStart::kStarted;
  }
  // Without UTF-8 the PC glyphs cannot be shown and typed characters not decoded.
  CharacterSetChoice characters;
  if (!TakeUtf8CharacterSet(characters)) {
    error_message = characters.refusal;
    return TerminalStart::kRefused;
  }
  if (isatty(STDIN_FILENO) == 0) {
    error_message = "standard input is not a terminal";
    return TerminalStart::kRefused;
  }
  if (!characters.note.empty()) {
    SayBeforeTheScreen(program_name, characters.note);
  }
  if (!OpenWakePipe()) {
    error_message = std::string("cannot set up the key wait: ") + std::strerror(errno);
    return TerminalStart::kRefused;
  }
  // The screen goes where the keys come from, even when standard output is redirected.
  g_terminal.out = stdout;
  g_terminal.own_out = false;
  if (isatty(STDOUT_FILENO) == 0) {
    const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    g_terminal.out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (g_terminal.out == nullptr) {
      error_message = std::string("cannot write to the terminal: ") + std::strerror(errno);
      CloseWakePipe();
      return TerminalStart::kRefused;
    }
    g_terminal.own_out = true;
  }
  g_terminal.screen = OpenTerminalScreen(g_terminal.out, stdin, nullptr, error_message);
  if (g_terminal.screen == nullptr) {
    StopTerminalConsole();
    return TerminalStart::kRefused;
  }
  NameTerminalProgram(*g_terminal.screen, program_name, least_rows);
  const WindowSize size = ReadWindowSize(STDIN_FILENO);
  TakeTerminalSize(*g_terminal.screen, size.rows, size.cols);
  ClearKeyDecoder(g_terminal.decoder);
  ClearSignalEvents();
  g_terminal.resize_untold = false;
  g_terminal.escape_wait_ms = ReadTerminalConventions().escape_wait_ms;
  ConsoleBackend backend;
  backend.present = PresentBackend;
  backend.next_key = NextKeyBackend;
  backend.sound = SoundBackend;
  backend.wake = WakeBackend;
  backend.window_size = WindowSizeBackend;
  InstallConsole(backend);
  // Only now: a stop request needs the console installed.
  InstallSignalHandlers(RequestStop);
  return WaitForRoom();
}

namespace {

void StopTerminal(ScreenOnClose on_close) {
  if (g_terminal.screen != nullptr) {
    if (on_close == ScreenOnClose::kKeep && g_terminal.out != nullptr) {
      g_terminal.kept_screen_fd = fcntl(fileno(g_terminal.out), F_DUPFD_CLOEXEC, 0);
    }
    CloseTerminalScreen(g_terminal.screen, on_close, &g_terminal.kept_screen_restore);
    g_terminal.screen = nullptr;
  }
  // Only once the terminal is restored: a signal from now on may end the process at once.
  RestoreSignalHandlers();
  if (g_terminal.own_out && g_terminal.out != nullptr) {
    std::fclose(g_terminal.out);
  }
  g_terminal.out = nullptr;
  g_terminal.own_out = false;
  CloseWakePipe();
}

}  // namespace

void StopTerminalConsole() {
  StopTerminal(ScreenOnClose::kRestore);
}

void StopTerminalConsoleForHandOver() {
  StopTerminal(ScreenOnClose::kKeep);
}

void ReleaseHandOverScreen() {
  if (g_terminal.kept_screen_fd < 0) {
    return;
  }
  const std::string& sequence = g_terminal.kept_screen_restore;
  [[maybe_unused]] const ssize_t written =
      write(g_terminal.kept_screen_fd, sequence.data(), sequence.size());
  close(g_terminal.kept_screen_fd);
  g_terminal.kept_screen_fd = -1;
  g_terminal.kept_screen_restore.clear();
}

}  // namespace mb
