/*
 * Keeps a text screen in memory, with its cursor, colours and speaker state, and connects it to a
 * backend of callbacks for display, keys and sound. Writing changes only the memory;
 * PresentConsole hands the state to the backend, and WaitKey does so before it waits.
 * InstallConsole starts from a blank state, so whatever was drawn or set earlier is lost. The stop
 * request is kept in an atomic of its own, which the key functions test.
 */
#include "platform/console.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/speaker.h"

namespace mb {

namespace {

struct ConsoleGlobals {
  ConsoleState state;
  ConsoleBackend backend;
  SpeakerState speaker;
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

void ResetState(ConsoleState& state) {
  state = ConsoleState{};
  // A cell is two bytes, the character and then its attribute; WriteText and the cell readers rely
  // on this order.
  for (size_t i = 0; i < kVideoPageBytes; i += 2) {
    state.video[i] = kBlank;
    state.video[i + 1] = kDefaultAttribute;
  }
}

// Positions count from 1 and are not checked here. On a screen 80 columns wide, row 2, column 3
// gives (80 + 2) * 2 = 164.
size_t CellOffset(int row, int col) {
  return (static_cast<size_t>(row - 1) * kScreenCols + static_cast<size_t>(col - 1)) * 2;
}

bool InsideScreen(int row, int col) {
  return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
}

}  // namespace

void InstallConsole(const ConsoleBackend& backend) {
  ConsoleGlobals& globals = Globals();
  ResetState(globals.state);
  ResetSpeaker(globals.speaker);
  globals.backend = backend;
  // A stop left from earlier use would otherwise make WaitKey return at once under the new
  // backend.
  g_stop_exit_status.store(kNoStop);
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
  // Out-of-range positions move to the nearest edge, which keeps later writes on the screen. Only
  // WriteText takes the column further, by one.
  ConsoleState& state = Globals().state;
  state.cursor_row = std::clamp(row, 1, kScreenRows);
  state.cursor_col = std::clamp(col, 1, kScreenCols);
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
  // The limit of 7 keeps bit 7 of the attribute byte clear once the background is shifted up:
  // foreground 14 on background 1 packs as 0x1E.
  state.background = static_cast<uint8_t>(std::clamp(background, 0, 7));
}

void WriteText(std::string_view text) {
  ConsoleState& state = Globals().state;
  const auto attribute = static_cast<uint8_t>((state.background << 4) | state.foreground);
  // The cursor stops one past the last column, where every further byte is dropped.
  const int room = kScreenCols + 1 - state.cursor_col;
  // With 80 columns and the cursor in column 79, room is 2: a text of five bytes stores two and
  // leaves the cursor at 81. The next write finds room 0 and stores nothing until the cursor is
  // moved, as text does not wrap to the next row.
  const int written = static_cast<int>(std::min(text.size(), static_cast<size_t>(room)));
  size_t offset = CellOffset(state.cursor_row, state.cursor_col);
  for (int i = 0; i < written; ++i) {
    state.video[offset] = static_cast<uint8_t>(text[i]);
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
  // Testing the offset first keeps the subtraction below from wrapping around. A count that runs
  // past the page is cut short, not refused.
  if (offset_bytes >= kVideoPageBytes || bytes == nullptr) {
    return;
  }
  const size_t stored = std::min(count, kVideoPageBytes - offset_bytes);
  std::copy_n(bytes, stored, Globals().state.video.begin() + static_cast<ptrdiff_t>(offset_bytes));
}

// Gives 0 for a position off the screen, which looks the same as a stored 0 byte.
uint8_t CellCharacter(int row, int col) {
  return InsideScreen(row, col) ? Globals().state.video[CellOffset(row, col)] : 0;
}

uint8_t CellAttribute(int row, int col) {
  return InsideScreen(row, col) ? Globals().state.video[CellOffset(row, col) + 1] : 0;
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
  // The callback may have touched key before returning false, so it is emptied to mean no key.
  if (!globals.backend.next_key(globals.backend.context, false, key)) {
    key.clear();
  }
  return key;
}

KeyString WaitKey() {
  PresentConsole();
  ConsoleGlobals& globals = Globals();
  KeyString key;
  while (!StopRequested()) {
    if (globals.backend.next_key == nullptr) {
      // With no keyboard at all a wait could never end.
      RequestStop(0);
      break;
    }
    // After a false return the loop tests for a stop again before asking for another key, so a
    // callback that returns early does not end the wait by itself.
    if (globals.backend.next_key(globals.backend.context, true, key)) {
      return key;
    }
  }
  key.clear();
  return key;
}

void RequestStop(int exit_status) {
  // The first request decides the exit status; later ones only repeat the wish to stop.
  int expected = kNoStop;
  // The exchange succeeds only while no stop is recorded: after RequestStop(2), RequestStop(5)
  // leaves the status at 2. A status equal to kNoStop would read as no request, so it is stored as
  // 0.
  g_stop_exit_status.compare_exchange_strong(expected, exit_status == kNoStop ? 0 : exit_status);
  const ConsoleBackend& backend = Globals().backend;
  // The wake comes after the status is stored, so a waiter it rouses already finds StopRequested
  // true.
  if (backend.wake != nullptr) {
    backend.wake(backend.context);
  }
}

bool StopRequested() {
  return g_stop_exit_status.load() != kNoStop;
}

// A result of 0 can mean no stop at all or a stop with status 0; StopRequested tells them apart.
int StopExitStatus() {
  const int status = g_stop_exit_status.load();
  return status == kNoStop ? 0 : status;
}

void WritePort(uint16_t port, uint8_t value) {
  ConsoleGlobals& globals = Globals();
  ToneSequence finished;
  // The speaker call stands first in the condition so that its state follows each port write even
  // when the backend has no sound callback.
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

}  // namespace mb
