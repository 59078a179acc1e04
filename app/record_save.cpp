#include "app/record_save.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "app/history_note.h"
#include "platform/system/environment.h"
#include "records/class_folder_reentry.h"

namespace mb {
namespace {

MenuSaveResult Finish(RunState& state, const SaveJobResult& done) {
  const SaveResult& saved = done.saved;
  if (!saved.history_note.empty()) {
    ShowHistoryNotKept(saved.history_note);
  }
  switch (saved.outcome) {
    case SaveOutcome::kChangedOnDisk:
      state.overwrite_confirmed = true;
      return {SaveOutcome::kChangedOnDisk,
              "The record changed on disk since it was loaded: S saves over it, Q keeps it",
              {},
              false};
    case SaveOutcome::kFailed:
      // The reason says what was not saved, so it can stand alone where both do not fit.
      return {SaveOutcome::kFailed, "Not saved: " + saved.reason, saved.reason, false};
    case SaveOutcome::kSaved:
      break;
  }
  state.loaded = done.loaded;
  state.overwrite_confirmed = false;
  return {};
}

SaveResult SaveJobOnce(SaveJob& job) {
  return SaveLoadedRecord(job.data_path, job.record_name, job.record, job.loaded,
                          job.overwrite_confirmed);
}

}  // namespace

std::chrono::milliseconds SaveWait() {
  const std::optional<std::string> value = ReadEnvironmentVariable(kSaveWaitVariable);
  if (!value || value->empty()) {
    return kSaveWaitDefault;
  }
  char* end = nullptr;
  const double seconds = std::strtod(value->c_str(), &end);
  if (*end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 24 * 3600) {
    return kSaveWaitDefault;
  }
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

std::string SaveNotAnsweredLine(std::chrono::milliseconds wait) {
  char seconds[32];
  if (wait.count() % 1000 == 0) {
    std::snprintf(seconds, sizeof seconds, "%lld", static_cast<long long>(wait.count() / 1000));
  } else {
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(wait.count()) / 1000.0);
  }
  return std::string("Not saved yet: the share did not answer in ") + seconds +
         " s; the record is still on screen";
}

SaveJobResult SaveInClassFolder(SaveJob job) {
  const RecordAsLoaded loaded = job.loaded;
  ReenterClassFolder();
  SaveJobResult done{SaveJobOnce(job), job.loaded};
  if (done.saved.outcome != SaveOutcome::kSaved &&
      ReenterClassFolder() == FolderReentry::kReentered) {
    // The folder went away during the save, so what it found (a failure, or a record missing
    // and so "changed") was the dead folder's; the claim is taken up again by the save's check.
    job.loaded = loaded;
    done = SaveJobResult{SaveJobOnce(job), job.loaded};
  }
  return done;
}

MenuSaveResult SaveStudentRecord(RunState& state) {
  if (BackgroundSaveOut(state.save)) {
    if (!BackgroundSaveFinished(state.save)) {
      return {SaveOutcome::kFailed, kSaveStillOutLine, {}, true};
    }
    // Its result tells what the file now holds: a save that did not go through is told first.
    if (MenuSaveResult late = TakeLateSave(state); late.outcome != SaveOutcome::kSaved) {
      return late;
    }
  }
  SaveJob job{state.data_path, state.record_name, state.record, state.loaded,
              state.overwrite_confirmed};
  StartBackgroundSave(
      state.save, [job = std::move(job)]() mutable { return SaveInClassFolder(std::move(job)); });
  const std::chrono::milliseconds wait = SaveWait();
  if (!AwaitBackgroundSave(state.save, wait)) {
    return {SaveOutcome::kFailed, SaveNotAnsweredLine(wait), {}, true};
  }
  return Finish(state, TakeBackgroundSave(state.save));
}

MenuSaveResult TakeLateSave(RunState& state) {
  MenuSaveResult late = Finish(state, TakeBackgroundSave(state.save));
  if (late.outcome == SaveOutcome::kSaved) {
    late.message = kLateSavedLine;
  }
  return late;
}

}  // namespace mb
