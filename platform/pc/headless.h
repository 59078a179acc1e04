#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/console.h"

namespace mb {

// The headless backend for tests: keys come from a script, the grid is read back directly.
//
// Two ways to use it:
//  - Direct: InstallHeadless({keys...}) and call the code under test on the test thread. When the
//    script runs out, a blocking wait requests a stop (status 0) and returns empty, so every
//    waiting loop unwinds and the call returns.
//  - Interactive: HeadlessRun runs a program on its own thread; the test waits until the
//    program blocks for a key, looks at the screen, feeds more keys and goes on.

// What the headless backend saw; reset by InstallHeadless.
struct HeadlessLog {
  int buzz_count = 0;         // completed ERRBUZZ-style tone sequences
  std::vector<int> tones_hz;  // every tone sounded, in order
  int present_count = 0;      // times the console was presented
  int key_waits = 0;          // blocking waits for a key
};

// Installs the headless backend with a script of keys.
void InstallHeadless(std::initializer_list<KeyString> keys = {});
void InstallHeadless(const std::vector<KeyString>& keys);
// Adds keys at the end of the script.
void FeedKeys(std::initializer_list<KeyString> keys);
void FeedKeys(const std::vector<KeyString>& keys);
// Adds one ordinary key per byte of `text`.
void FeedText(std::string_view text);
// Keys still waiting in the script.
size_t PendingKeys();
const HeadlessLog& Headless();

// The window's size the backend reports: 25 x 80 after InstallHeadless and after a HeadlessRun
// ends; a HeadlessRun keeps the size set before it. A program that follows the window sees it at
// FollowWindowSize, or at the next kResizeKey fed as a key.
void SetHeadlessWindowSize(int rows, int cols);

// The characters of one row (1-based), as CP437 bytes: 80 unless the grid follows the window.
std::string RowText(int row);
// `length` characters of a row from a column (1-based).
std::string ScreenText(int row, int col, int length);

// A program run on its own thread against the headless console.
class HeadlessRun {
 public:
  // Installs the headless console and starts `program` on a new thread.
  explicit HeadlessRun(std::function<int()> program, std::initializer_list<KeyString> keys = {});
  ~HeadlessRun();  // Finish() if still running
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  // Blocks until the program waits for a key with the script empty (true) or has ended (false).
  bool WaitUntilIdle();
  // Feeds keys to the waiting program (use WaitUntilIdle before looking at the screen again).
  void Feed(std::initializer_list<KeyString> keys);
  void FeedText(std::string_view text);
  // Ends the run: requests a stop if the program still waits, joins it and returns its result.
  int Finish();
  [[nodiscard]] bool Ended() const;

 private:
  struct Shared;
  Shared* shared_;
};

}  // namespace mb
