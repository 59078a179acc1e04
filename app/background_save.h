#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "grading/grade_record.h"
#include "records/record_as_loaded.h"
#include "records/record_save.h"

namespace mb {

// What a save on its own thread works on: copies, so that the form can go on while it runs.
struct SaveJob {
  std::string data_path;
  std::string record_name;
  GradeRecord record;
  RecordAsLoaded loaded;
  bool overwrite_confirmed = false;
};

// How the save ended, and the record as loaded as the save left it (what it wrote, if it did).
struct SaveJobResult {
  SaveResult saved;
  RecordAsLoaded loaded;
};

// A save run on a thread of its own, so that a share that stops answering holds up the save but
// not the session. The thread is never joined: it ends with the save, or with the process (an
// exec or an exit takes it down wherever it is blocked).
struct BackgroundSave {
  struct Shared;
  std::shared_ptr<Shared> shared;  // none when no save is out
};

// Starts `work` on a new thread; no save may be out.
void StartBackgroundSave(BackgroundSave& save, std::function<SaveJobResult()> work);

// Waits up to `bound` for the save out to finish; true when it has (at once when it had).
bool AwaitBackgroundSave(BackgroundSave& save, std::chrono::milliseconds bound);

// True while a save was started and its result not yet taken.
bool BackgroundSaveOut(const BackgroundSave& save);

// True when the save out has finished and its result waits to be taken.
bool BackgroundSaveFinished(const BackgroundSave& save);

// Set when the save out finishes; a key wait woken then sees it (WaitKeyUnless). Never set
// when no save is out.
const std::atomic<bool>& BackgroundSaveEvent(const BackgroundSave& save);

// The result of the finished save out; none is out afterwards.
SaveJobResult TakeBackgroundSave(BackgroundSave& save);

// Saves of this process whose threads have not finished yet.
int BackgroundSavesRunning();

}  // namespace mb
