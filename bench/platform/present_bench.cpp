// The cost of sending the console to a terminal, and how many bytes one typed character costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/pc/console.h"
#include "platform/terminal/terminal_screen.h"

namespace mb {
namespace {

constexpr const char* kTermType = "xterm-256color";

void SetCell(ConsoleState& state, int row, int col, uint8_t code, uint8_t attribute) {
  const size_t offset = (static_cast<size_t>(row - 1) * kScreenCols + (col - 1)) * 2;
  state.video[offset] = code;
  state.video[offset + 1] = attribute;
}

// A busy screen: every code and colour somewhere, as the form backdrops are.
ConsoleState FullScreen(int seed) {
  ConsoleState state;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const int n = row * kScreenCols + col + seed;
      SetCell(state, row, col, static_cast<uint8_t>(n * 7), static_cast<uint8_t>(n & 0x7F));
    }
  }
  return state;
}

// The form as it stands while scores are typed: white on blue, the cursor at the first score.
ConsoleState FormScreen() {
  ConsoleState state = FullScreen(0);
  for (int row = 8; row <= 22; ++row) {
    for (int col = 6; col <= 76; ++col) {
      SetCell(state, row, col, ' ', 0x1F);
    }
  }
  state.cursor_visible = true;
  state.cursor_row = 8;
  state.cursor_col = 6;
  state.cursor_start_line = 0;
  state.cursor_stop_line = 7;
  return state;
}

struct Terminal {
  FILE* out = nullptr;
  FILE* in = nullptr;
  TerminalScreen* screen = nullptr;

  explicit Terminal(const char* out_path) {
    out = out_path != nullptr ? std::fopen(out_path, "w") : std::tmpfile();
    in = std::fopen("/dev/null", "r");
    std::string error;
    screen = OpenTerminalScreen(out, in, kTermType, error);
    if (screen != nullptr) {
      ResizeTerminalScreen(*screen, kScreenRows, kScreenCols, ConsoleState{});
    }
  }
  ~Terminal() {
    CloseTerminalScreen(screen);
    std::fclose(out);
    std::fclose(in);
  }
  off_t Sent() const { return lseek(fileno(out), 0, SEEK_CUR); }
};

void BM_PresentFullScreenChange(benchmark::State& bench) {
  Terminal terminal("/dev/null");
  if (terminal.screen == nullptr) {
    bench.SkipWithError("no terminal description for xterm-256color");
    return;
  }
  const ConsoleState screens[2] = {FullScreen(1), FullScreen(2)};
  int which = 0;
  for (auto _ : bench) {
    PresentGrid(*terminal.screen, screens[which]);
    which ^= 1;
  }
}
BENCHMARK(BM_PresentFullScreenChange);

// Typing score after score: each present writes one digit at the cursor and moves it on.
void BM_PresentOneTypedDigit(benchmark::State& bench) {
  Terminal terminal(nullptr);
  if (terminal.screen == nullptr) {
    bench.SkipWithError("no terminal description for xterm-256color");
    return;
  }
  ConsoleState state = FormScreen();
  PresentGrid(*terminal.screen, state);
  int64_t typed = 0;
  off_t bytes = 0;
  for (auto _ : bench) {
    const int row = 8 + 2 * static_cast<int>((typed / 70) % 8);
    const int col = 6 + static_cast<int>(typed % 70);
    const auto digit = static_cast<uint8_t>('0' + (typed / 560) % 10);
    SetCell(state, row, col, digit, 0x1F);
    state.cursor_row = row;
    state.cursor_col = col + 1;
    const off_t before = terminal.Sent();
    PresentGrid(*terminal.screen, state);
    bytes += terminal.Sent() - before;
    ++typed;
  }
  bench.counters["bytes_per_digit"] =
      benchmark::Counter(typed > 0 ? static_cast<double>(bytes) / static_cast<double>(typed) : 0.0);
}
BENCHMARK(BM_PresentOneTypedDigit);

// Start-up to the first frame: reading the terminal description and drawing every cell.
void BM_OpenAndFirstFrame(benchmark::State& bench) {
  const ConsoleState state = FullScreen(3);
  for (auto _ : bench) {
    Terminal terminal("/dev/null");
    if (terminal.screen == nullptr) {
      bench.SkipWithError("no terminal description for xterm-256color");
      return;
    }
    PresentGrid(*terminal.screen, state);
  }
}
BENCHMARK(BM_OpenAndFirstFrame);

}  // namespace
}  // namespace mb
