/*
 * Runs one save on a detached thread and passes its result back through a block that the thread
 * and the caller own together. The caller starts the work, waits on or polls the finished flag,
 * then takes the result, which leaves the slot empty for the next start.
 */
#include "app/background_save.h"

#include <cassert>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/pc/console.h"

namespace mb {

struct BackgroundSave::Shared {
  std::mutex mutex;
  std::condition_variable finished_signal;
  std::atomic<bool> finished{false};
  SaveJobResult result;
};

namespace {

std::atomic<int> g_running{0};

const std::atomic<bool>& NeverSet() {
  static const std::atomic<bool> kNever{false};
  return kNever;
}

}  // namespace

void StartBackgroundSave(BackgroundSave& save, std::function<SaveJobResult()> work) {
  assert(!BackgroundSaveOut(save));
  save.shared = std::make_shared<BackgroundSave::Shared>();
  g_running.fetch_add(1);
  // The lambda copies the shared_ptr, so the block lives until the thread is done even if the
  // caller's BackgroundSave is gone by then.
  std::thread([shared = save.shared, work = std::move(work)] {
    SaveJobResult result = work();
    {
      const std::lock_guard lock(shared->mutex);
      shared->result = std::move(result);
      // Set under the mutex: otherwise a waiter could test the flag, miss the notify and sleep out
      // its whole bound.
      shared->finished.store(true);
    }
    shared->finished_signal.notify_all();
    // A key wait that gave up on the save takes the late result when it wakes.
    WakeWaitingKeyLoop();
    g_running.fetch_sub(1);
  }).detach();
}

bool AwaitBackgroundSave(BackgroundSave& save, std::chrono::milliseconds bound) {
  if (!save.shared) {
    return false;
  }
  std::unique_lock lock(save.shared->mutex);
  return save.shared->finished_signal.wait_for(lock, bound,
                                               [&save] { return save.shared->finished.load(); });
}

bool BackgroundSaveOut(const BackgroundSave& save) {
  return save.shared != nullptr;
}

bool BackgroundSaveFinished(const BackgroundSave& save) {
  return save.shared && save.shared->finished.load();
}

const std::atomic<bool>& BackgroundSaveEvent(const BackgroundSave& save) {
  // With a save out, the reference points into its shared block and is good only while that block
  // lives.
  return save.shared ? save.shared->finished : NeverSet();
}

SaveJobResult TakeBackgroundSave(BackgroundSave& save) {
  assert(BackgroundSaveFinished(save));
  SaveJobResult result;
  {
    const std::lock_guard lock(save.shared->mutex);
    result = std::move(save.shared->result);
  }
  save.shared.reset();
  return result;
}

int BackgroundSavesRunning() {
  return g_running.load();
}

}  // namespace mb
