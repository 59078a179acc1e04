#include "platform/pc/headless.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace mb {

namespace {

// Everything the program thread and the test thread share, behind one mutex.
struct HeadlessState {
  std::mutex mutex;
  std::condition_variable key_arrived;  // the program sleeps on it for a key or a stop
  std::condition_variable idle;         // the test sleeps on it for the program to wait or end
  std::deque<KeyString> keys;
  HeadlessLog log;
  bool interactive = false;  // a HeadlessRun owns the program; an empty script then waits
  bool waiting = false;      // the program sleeps in a blocking key wait
  bool ended = false;        // the HeadlessRun program has returned
  bool woken = false;        // a wake the program has not yet woken from
  int window_rows = kScreenRows;
  int window_cols = kScreenCols;
};

HeadlessState& State() {
  // Never destroyed: a save's thread, detached, may still wake the key wait as the program ends.
  static auto* const kState = new HeadlessState;
  return *kState;
}

void HeadlessPresent(void* /*context*/, const ConsoleState& /*state*/) {
  HeadlessState& state = State();
  std::lock_guard lock(state.mutex);
  ++state.log.present_count;
}

bool TakeKey(HeadlessState& state, KeyString& key) {
  if (state.keys.empty()) {
    return false;
  }
  key = std::move(state.keys.front());
  state.keys.pop_front();
  return true;
}

bool HeadlessNextKey(void* /*context*/, bool wait, KeyString& key) {
  HeadlessState& state = State();
  std::unique_lock lock(state.mutex);
  if (!wait) {
    return TakeKey(state, key);
  }
  ++state.log.key_waits;
  if (TakeKey(state, key)) {
    return true;
  }
  if (!state.interactive) {
    // A direct test whose script ran out: unwind the code under test. The stop wakes through
    // this backend, so the lock must be free by then.
    lock.unlock();
    RequestStop(0);
    return false;
  }
  state.waiting = true;
  state.idle.notify_all();
  state.key_arrived.wait(
      lock, [&state] { return !state.keys.empty() || StopRequested() || state.woken; });
  state.waiting = false;
  state.woken = false;
  if (StopRequested()) {
    return false;
  }
  return TakeKey(state, key);
}

void HeadlessSound(void* /*context*/, const int* tones_hz, int tone_count, int /*tone_ms*/) {
  HeadlessState& state = State();
  std::lock_guard lock(state.mutex);
  state.log.tones_hz.insert(state.log.tones_hz.end(), tones_hz, tones_hz + tone_count);
  ++state.log.buzz_count;
}

void HeadlessWake(void* /*context*/) {
  HeadlessState& state = State();
  // Taking the lock orders the wake after a waiter's check of the stop flag.
  std::lock_guard lock(state.mutex);
  state.woken = true;
  state.key_arrived.notify_all();
}

void HeadlessWindowSize(void* /*context*/, int& rows, int& cols) {
  HeadlessState& state = State();
  std::lock_guard lock(state.mutex);
  rows = state.window_rows;
  cols = state.window_cols;
}

// Resets everything but the window's size, which a HeadlessRun takes from before it starts.
template <typename Keys>
void Install(const Keys& keys) {
  HeadlessState& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.keys.assign(keys.begin(), keys.end());
    state.log = HeadlessLog{};
    state.interactive = false;
    state.waiting = false;
    state.ended = false;
    state.woken = false;
  }
  ConsoleBackend backend;
  backend.present = HeadlessPresent;
  backend.next_key = HeadlessNextKey;
  backend.sound = HeadlessSound;
  backend.wake = HeadlessWake;
  backend.window_size = HeadlessWindowSize;
  InstallConsole(backend);
}

template <typename Keys>
void Feed(const Keys& keys) {
  HeadlessState& state = State();
  std::lock_guard lock(state.mutex);
  state.keys.insert(state.keys.end(), keys.begin(), keys.end());
  state.key_arrived.notify_all();
}

}  // namespace

void InstallHeadless(std::initializer_list<KeyString> keys) {
  SetHeadlessWindowSize(kScreenRows, kScreenCols);
  Install(keys);
}

void InstallHeadless(const std::vector<KeyString>& keys) {
  SetHeadlessWindowSize(kScreenRows, kScreenCols);
  Install(keys);
}

void FeedKeys(std::initializer_list<KeyString> keys) {
  Feed(keys);
}

void FeedKeys(const std::vector<KeyString>& keys) {
  Feed(keys);
}

void FeedText(std::string_view text) {
  HeadlessState& state = State();
  std::lock_guard lock(state.mutex);
  for (char c : text) {
    state.keys.push_back(CharKey(static_cast<uint8_t>(c)));
  }
  state.key_arrived.notify_all();
}

size_t PendingKeys() {
  HeadlessState& state = State();
  std::lock_guard lock(state.mutex);
  return state.keys.size();
}

const HeadlessLog& Headless() {
  return State().log;
}

void SetHeadlessWindowSize(int rows, int cols) {
  HeadlessState& state = State();
  std::lock_guard lock(state.mutex);
  state.window_rows = rows;
  state.window_cols = cols;
}

std::string RowText(int row) {
  return ScreenText(row, 1, ConsoleCols());
}

std::string ScreenText(int row, int col, int length) {
  std::string text;
  if (row < 1 || row > ConsoleRows()) {
    return text;
  }
  const int first = std::max(col, 1);
  const int last = std::min(col + length - 1, ConsoleCols());
  for (int c = first; c <= last; ++c) {
    text.push_back(static_cast<char>(CellCharacter(row, c)));
  }
  return text;
}

struct HeadlessRun::Shared {
  std::thread thread;
  int result = 0;
  bool joined = false;
};

HeadlessRun::HeadlessRun(std::function<int()> program, std::initializer_list<KeyString> keys)
    : shared_(new Shared) {
  Install(keys);
  HeadlessState& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.interactive = true;
  }
  Shared* shared = shared_;
  shared_->thread = std::thread([shared, program = std::move(program)] {
    const int result = program();
    HeadlessState& run_state = State();
    std::lock_guard lock(run_state.mutex);
    shared->result = result;
    run_state.ended = true;
    run_state.idle.notify_all();
  });
}

HeadlessRun::~HeadlessRun() {
  Finish();
  delete shared_;
}

bool HeadlessRun::WaitUntilIdle() {
  HeadlessState& state = State();
  std::unique_lock lock(state.mutex);
  // After a stop a still-sleeping program is on its way out, not idle: wait for it to end.
  state.idle.wait(lock, [&state] {
    return state.ended || (state.waiting && state.keys.empty() && !state.woken && !StopRequested());
  });
  return !state.ended;
}

void HeadlessRun::Feed(std::initializer_list<KeyString> keys) {
  FeedKeys(keys);
}

void HeadlessRun::FeedText(std::string_view text) {
  mb::FeedText(text);
}

int HeadlessRun::Finish() {
  if (shared_->joined) {
    return shared_->result;
  }
  if (!Ended()) {
    RequestStop(0);
  }
  shared_->thread.join();
  shared_->joined = true;
  HeadlessState& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.interactive = false;
    state.window_rows = kScreenRows;
    state.window_cols = kScreenCols;
  }
  return shared_->result;
}

bool HeadlessRun::Ended() const {
  HeadlessState& state = State();
  std::lock_guard lock(state.mutex);
  return state.ended;
}

}  // namespace mb
