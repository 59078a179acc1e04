#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc/key_string.h"

namespace mb {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
// Page 0 of text-mode video memory: 80 columns, 2 bytes a cell (character, then attribute).
inline constexpr size_t kVideoPageBytes = size_t{kScreenRows} * kScreenCols * 2;
// The start-up attribute of every cell: light grey on black.
inline constexpr uint8_t kDefaultAttribute = 0x07;
// Bits 4 and 5 of the equipment byte on a colour adapter (80 x 25 colour).
inline constexpr uint8_t kColourEquipmentByte = 0x20;

// The virtual PC text console: the one truth of what is on screen, plus cursor, colours and the
// equipment byte. Rows and columns are 1-based. The grid is 25 x 80 unless the program follows
// the window's size (FollowWindowSize); its cells go row by row, 2 bytes a cell.
struct ConsoleState {
  int rows = kScreenRows;
  int cols = kScreenCols;
  std::vector<uint8_t> video = std::vector<uint8_t>(kVideoPageBytes);
  int cursor_row = 1;
  int cursor_col = 1;  // one past the last column after a write that reached it
  bool cursor_visible = false;
  int cursor_start_line = 0;  // scan lines of the cursor shape
  int cursor_stop_line = 7;
  uint8_t foreground = 7;
  uint8_t background = 0;
  uint8_t equipment_byte = kColourEquipmentByte;
};

// A way of showing the console and of reading keys: the terminal or the headless test backend.
// Plain function pointers keep the backends free of class hierarchies.
struct ConsoleBackend {
  void* context = nullptr;
  // Shows the console as it stands now (only what changed needs to go out).
  void (*present)(void* context, const ConsoleState& state) = nullptr;
  // Takes one whole KeyString. With `wait` set it sleeps until a key or a stop request arrives.
  // Returns false when no key was taken.
  bool (*next_key)(void* context, bool wait, KeyString& key) = nullptr;
  // Sounds the given tones (in Hz) one after another, each for `tone_ms`.
  void (*sound)(void* context, const int* tones_hz, int tone_count, int tone_ms) = nullptr;
  // Optional: wakes a next_key sleeping with `wait` set, which then returns (with no key unless
  // one came), called by RequestStop and WakeWaitingKeyLoop. A backend that
  // requests stops from a signal handler must keep it async-signal-safe.
  void (*wake)(void* context) = nullptr;
  // Optional: the window's size in rows and columns. A backend that has it gives the key
  // kResizeKey from next_key after the window changed size.
  void (*window_size)(void* context, int& rows, int& cols) = nullptr;
};

// What a key wait gives a program that follows the window's size once the grid has taken the
// window's new size: everything must be drawn again. No key of the keyboard gives it.
inline const KeyString kResizeKey = ExtendedKey(scan::kResize);

// Resets the console to its start-up state (all cells blank on 07h, cursor hidden at 1,1, colours
// 7 on 0, colour equipment byte, speaker silent, no stop requested) and uses `backend` from now on.
void InstallConsole(const ConsoleBackend& backend);

// The console as it stands; tests and backends read it, the program changes it only through the
// operations below.
const ConsoleState& Console();

// Changes the equipment byte (tests of the monochrome cursor shapes).
void SetEquipmentByte(uint8_t value);
uint8_t ReadEquipmentByte();

// From now on the grid has the window's size, but never less than 80 x `least_rows`; after the
// window changes size, the next key wait or poll resizes the grid (keeping the cells that still
// fit) and gives kResizeKey.
// Without it the grid stays 80 x 25 and a resize is never seen as a key.
void FollowWindowSize(int least_rows = kScreenRows);
// The grid's size in rows and columns.
int ConsoleRows();
int ConsoleCols();

// Moves the text cursor; rows 1 to ConsoleRows(), columns 1 to ConsoleCols() (values outside are
// clamped).
void SetCursorPosition(int row, int col);
struct CursorPosition {
  int row;
  int col;
};
// The row and column last set, or reached by writing.
CursorPosition GetCursorPosition();
// Shows the cursor with the given first and last scan lines of the cell.
void ShowCursor(int start_line, int stop_line);
void HideCursor();

// Colours of the text written afterwards: foreground 0 to 15, background 0 to 7.
void SetTextColours(int foreground, int background);

// Writes CP437 bytes at the cursor in the current colours; the cursor ends just after the text.
// Whatever would reach past the last column is dropped; nothing wraps or scrolls.
void WriteText(std::string_view text);
// Moves the cursor to row and column, then writes as WriteText does.
void WriteTextAt(int row, int col, std::string_view text);

// Stores bytes into video page 0 at a byte offset (even offsets are characters, odd ones
// attributes). Bytes that would fall outside the page are dropped. The cursor does not move.
void StoreVideoBytes(size_t offset_bytes, const uint8_t* bytes, size_t count);
// The character and attribute of one cell.
uint8_t CellCharacter(int row, int col);
uint8_t CellAttribute(int row, int col);
// The number of text columns of the video mode.
inline int VideoColumns() {
  return ConsoleCols();
}

// Sends the console to the backend. Called by every key wait, before a file is written and
// before control passes to another program.
void PresentConsole();

// From now on `key` is refused wherever the program reads keys: WaitKey and PollKey never give
// it; `on_refused` runs instead (a buzz and a line saying why), and `before_next_key` runs
// before the next key is given (to take the line away). Null functions end the refusal;
// InstallConsole ends it too.
void RefuseKeyEverywhere(const KeyString& key, void (*on_refused)(), void (*before_next_key)());

// Non-blocking: the next whole KeyString, or empty.
KeyString PollKey();
// Blocking: sleeps in the kernel until a whole key arrives. Returns empty only when a stop was
// requested (a signal, or a test ending its run); every loop that waits must then unwind.
KeyString WaitKey();

// Blocking as WaitKey, but also returns empty once `event` is set; the thread that sets it must
// then call WakeWaitingKeyLoop. Empty with no stop requested means the event came.
KeyString WaitKeyUnless(const std::atomic<bool>& event);
// Wakes a key wait from any thread, so that it looks at its event again.
void WakeWaitingKeyLoop();

// Asks every waiting loop to unwind; `exit_status` is what the program should end with.
void RequestStop(int exit_status);
bool StopRequested();
int StopExitStatus();

// The sound of the speaker gate as the console helpers drive it (ports 42h, 43h, 61h).
void WritePort(uint16_t port, uint8_t value);
uint8_t ReadPort(uint16_t port);
// A counting loop of `passes` empty passes: the length of one buzz tone.
void CountingDelay(int passes);

// The refused-key sound (the form's buzz, two tones of 60 ms) for screens that drive no ports.
void SoundRefusal();

}  // namespace mb
