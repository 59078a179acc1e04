#include "platform/pc/console.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/pc/speaker.h"

namespace mb {

namespace {

struct ConsoleGlobals {
  ConsoleState state;
  ConsoleBackend backend;
  SpeakerState speaker;
  bool follow_window = false;
  KeyString refused_key;
  void (*on_refused)() = nullptr;
  void (*before_next_key)() = nullptr;
  bool refusal_shown = false;
  int least_rows = kScreenRows;  // the grid never has fewer rows while it follows the window
};

void ResetState(ConsoleState& state);

ConsoleGlobals& Globals() {
  // Blank from the first use, even before a backend is installed.
  static ConsoleGlobals globals = [] {
    ConsoleGlobals fresh;
    ResetState(fresh.state);
    return fresh;
  }();
  return globals;
}

// Apart from the rest and lock-free: a signal handler may request a stop at any moment. One word
// holds both whether a stop was asked for and its exit status, so neither is seen without the
// other.
constexpr int kNoStop = std::numeric_limits<int>::min();
std::atomic<int> g_stop_exit_status{kNoStop};

constexpr uint8_t kBlank = ' ';

void BlankGrid(ConsoleState& state, int rows, int cols) {
  state.rows = rows;
  state.cols = cols;
  const size_t bytes = static_cast<size_t>(rows) * static_cast<size_t>(cols) * 2;
  state.video.resize(bytes);
  if (bytes == 0) {
    return;
  }
  // One blank cell, then the blanked part copied onto the rest, doubling: a dozen copies blank
  // a screen.
  uint8_t* const cells = state.video.data();
  cells[0] = kBlank;
  cells[1] = kDefaultAttribute;
  for (size_t done = 2; done < bytes; done *= 2) {
    std::memcpy(cells + done, cells, std::min(done, bytes - done));
  }
}

void ResetState(ConsoleState& state) {
  // The grid keeps its room and is blanked once.
  std::vector<uint8_t> video = std::move(state.video);
  state = ConsoleState{.video = {}};
  state.video = std::move(video);
  BlankGrid(state, kScreenRows, kScreenCols);
}

size_t CellOffset(const ConsoleState& state, int row, int col) {
  return (static_cast<size_t>(row - 1) * static_cast<size_t>(state.cols) +
          static_cast<size_t>(col - 1)) *
         2;
}

bool InsideScreen(const ConsoleState& state, int row, int col) {
  return row >= 1 && row <= state.rows && col >= 1 && col <= state.cols;
}

// Gives the grid the window's size (never below 80 x the least rows), keeping the cells that still
// fit, so that a wait deep inside the program shows its screen until the program draws it again.
void FitGridToWindow(ConsoleGlobals& globals) {
  if (globals.backend.window_size == nullptr) {
    return;
  }
  int rows = 0;
  int cols = 0;
  globals.backend.window_size(globals.backend.context, rows, cols);
  ConsoleState& state = globals.state;
  rows = std::max(rows, globals.least_rows);
  cols = std::max(cols, kScreenCols);
  if (rows == state.rows && cols == state.cols) {
    return;  // every cell still fits where it is
  }
  const ConsoleState old = state;
  BlankGrid(state, rows, cols);
  const int kept_rows = std::min(old.rows, state.rows);
  const size_t kept_bytes = static_cast<size_t>(std::min(old.cols, state.cols)) * 2;
  for (int row = 1; row <= kept_rows; ++row) {
    std::copy_n(old.video.begin() + static_cast<ptrdiff_t>(CellOffset(old, row, 1)), kept_bytes,
                state.video.begin() + static_cast<ptrdiff_t>(CellOffset(state, row, 1)));
  }
  state.cursor_row = std::clamp(state.cursor_row, 1, state.rows);
  state.cursor_col = std::clamp(state.cursor_col, 1, state.cols);
}

// A resize reaches only a program that follows the window; for it the grid is resized first.
// False when the key is to be dropped.
bool AcceptKey(ConsoleGlobals& globals, const KeyString& key) {
  if (globals.on_refused != nullptr && key == globals.refused_key) {
    globals.on_refused();
    globals.refusal_shown = true;
    PresentConsole();
    return false;
  }
  if (globals.refusal_shown) {
    globals.refusal_shown = false;
    if (globals.before_next_key != nullptr) {
      globals.before_next_key();
    }
  }
  if (key != kResizeKey) {
    return true;
  }
  if (!globals.follow_window) {
    return false;
  }
  FitGridToWindow(globals);
  return true;
}

// Orders a wake from another thread (a save's, ending) against a backend being put in place.
std::mutex& BackendSwap() {
  // Never destroyed, for the same thread's wake as the program ends.
  static auto* const kSwap = new std::mutex;
  return *kSwap;
}

}  // namespace

void InstallConsole(const ConsoleBackend& backend) {
  ConsoleGlobals& globals = Globals();
  ResetState(globals.state);
  ResetSpeaker(globals.speaker);
  {
    const std::lock_guard lock(BackendSwap());
    globals.backend = backend;
  }
  globals.follow_window = false;
  globals.least_rows = kScreenRows;
  RefuseKeyEverywhere({}, nullptr, nullptr);
  g_stop_exit_status.store(kNoStop);
}

void RefuseKeyEverywhere(const KeyString& key, void (*on_refused)(), void (*before_next_key)()) {
  ConsoleGlobals& globals = Globals();
  globals.refused_key = key;
  globals.on_refused = on_refused;
  globals.before_next_key = before_next_key;
  globals.refusal_shown = false;
}

void FollowWindowSize(int least_rows) {
  ConsoleGlobals& globals = Globals();
  globals.follow_window = true;
  globals.least_rows = least_rows;
  FitGridToWindow(globals);
}

int ConsoleRows() {
  return Globals().state.rows;
}

int ConsoleCols() {
  return Globals().state.cols;
}

const ConsoleState& Console() {
  return Globals().state;
}

void SetEquipmentByte(uint8_t value) {
  Globals().state.equipment_byte = value;
}

uint8_t ReadEquipmentByte() {
  return Globals().state.equipment_byte;
}

void SetCursorPosition(int row, int col) {
  ConsoleState& state = Globals().state;
  state.cursor_row = std::clamp(row, 1, state.rows);
  state.cursor_col = std::clamp(col, 1, state.cols);
}

CursorPosition GetCursorPosition() {
  const ConsoleState& state = Globals().state;
  return CursorPosition{state.cursor_row, state.cursor_col};
}

void ShowCursor(int start_line, int stop_line) {
  ConsoleState& state = Globals().state;
  state.cursor_visible = true;
  state.cursor_start_line = start_line;
  state.cursor_stop_line = stop_line;
}

void HideCursor() {
  Globals().state.cursor_visible = false;
}

void SetTextColours(int foreground, int background) {
  ConsoleState& state = Globals().state;
  state.foreground = static_cast<uint8_t>(std::clamp(foreground, 0, 15));
  state.background = static_cast<uint8_t>(std::clamp(background, 0, 7));
}

void WriteText(std::string_view text) {
  ConsoleState& state = Globals().state;
  const auto attribute = static_cast<uint8_t>((state.background << 4) | state.foreground);
  // The cursor stops one past the last column, where every further byte is dropped.
  const int room = state.cols + 1 - state.cursor_col;
  const int written = static_cast<int>(std::min(text.size(), static_cast<size_t>(room)));
  size_t offset = CellOffset(state, state.cursor_row, state.cursor_col);
  for (int i = 0; i < written; ++i) {
    state.video[offset] = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
    state.video[offset + 1] = attribute;
    offset += 2;
  }
  state.cursor_col += written;
}

void WriteTextAt(int row, int col, std::string_view text) {
  SetCursorPosition(row, col);
  WriteText(text);
}

void StoreVideoBytes(size_t offset_bytes, const uint8_t* bytes, size_t count) {
  std::vector<uint8_t>& video = Globals().state.video;
  if (offset_bytes >= video.size() || bytes == nullptr) {
    return;
  }
  const size_t stored = std::min(count, video.size() - offset_bytes);
  std::copy_n(bytes, stored, video.begin() + static_cast<ptrdiff_t>(offset_bytes));
}

uint8_t CellCharacter(int row, int col) {
  const ConsoleState& state = Globals().state;
  return InsideScreen(state, row, col) ? state.video[CellOffset(state, row, col)] : 0;
}

uint8_t CellAttribute(int row, int col) {
  const ConsoleState& state = Globals().state;
  return InsideScreen(state, row, col) ? state.video[CellOffset(state, row, col) + 1] : 0;
}

void PresentConsole() {
  ConsoleGlobals& globals = Globals();
  if (globals.backend.present != nullptr) {
    globals.backend.present(globals.backend.context, globals.state);
  }
}

KeyString PollKey() {
  ConsoleGlobals& globals = Globals();
  KeyString key;
  if (StopRequested() || globals.backend.next_key == nullptr) {
    return key;
  }
  if (!globals.backend.next_key(globals.backend.context, false, key) || !AcceptKey(globals, key)) {
    key.clear();
  }
  return key;
}

KeyString WaitKey() {
  static const std::atomic<bool> kNever{false};
  return WaitKeyUnless(kNever);
}

KeyString WaitKeyUnless(const std::atomic<bool>& event) {
  PresentConsole();
  ConsoleGlobals& globals = Globals();
  KeyString key;
  while (!StopRequested() && !event.load()) {
    if (globals.backend.next_key == nullptr) {
      // With no keyboard at all a wait could never end.
      RequestStop(0);
      break;
    }
    // A wake returns without a key, so the event is looked at again.
    if (globals.backend.next_key(globals.backend.context, true, key) && AcceptKey(globals, key)) {
      return key;
    }
  }
  key.clear();
  return key;
}

void WakeWaitingKeyLoop() {
  const std::lock_guard lock(BackendSwap());
  const ConsoleBackend& backend = Globals().backend;
  if (backend.wake != nullptr) {
    backend.wake(backend.context);
  }
}

void RequestStop(int exit_status) {
  // The first request decides the exit status; later ones only repeat the wish to stop.
  int expected = kNoStop;
  g_stop_exit_status.compare_exchange_strong(expected, exit_status == kNoStop ? 0 : exit_status);
  const ConsoleBackend& backend = Globals().backend;
  if (backend.wake != nullptr) {
    backend.wake(backend.context);
  }
}

bool StopRequested() {
  return g_stop_exit_status.load() != kNoStop;
}

int StopExitStatus() {
  const int status = g_stop_exit_status.load();
  return status == kNoStop ? 0 : status;
}

void WritePort(uint16_t port, uint8_t value) {
  ConsoleGlobals& globals = Globals();
  ToneSequence finished;
  if (SpeakerWritePort(globals.speaker, port, value, finished) &&
      globals.backend.sound != nullptr) {
    globals.backend.sound(globals.backend.context, finished.tones_hz.data(),
                          static_cast<int>(finished.tones_hz.size()), finished.tone_ms);
  }
}

uint8_t ReadPort(uint16_t port) {
  return SpeakerReadPort(Globals().speaker, port);
}

void CountingDelay(int passes) {
  SpeakerDelay(Globals().speaker, passes);
}

void SoundRefusal() {
  ConsoleGlobals& globals = Globals();
  // The tones of the form's buzz: the timer clock over divisors 1331 and 1587.
  static constexpr int kTonesHz[] = {kTimerClockHz / 1331, kTimerClockHz / 1587};
  static constexpr int kToneMs = 60;
  if (globals.backend.sound != nullptr) {
    globals.backend.sound(globals.backend.context, kTonesHz, 2, kToneMs);
  }
}

}  // namespace mb
