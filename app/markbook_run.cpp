#include "app/markbook_run.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "app/ctrl_c_refusal.h"
#include "app/form_colours.h"
#include "app/form_cycle.h"
#include "app/form_screens.h"
#include "app/menu_key.h"
#include "app/run_state.h"
#include "app/screen_numbers.h"
#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "platform/system/current_folder.h"
#include "platform/system/file_status.h"
#include "records/record_as_loaded.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "screens/screen_library.h"

namespace mb {
namespace {

RunEnd Fatal(const FileStatus& status) {
  return RunEnd{RunEndKind::kFatal, status.message, {}, {}};
}

// Happens once per run: the record is read afresh so the form shows the file as it stands now.
RunEnd EnterForm(RunState& state) {
  SetTextColours(kFormForeground, kFormBackground);
  ResetRecord(state.record);
  const FileStatus loaded =
      LoadRecordForEditing(state.data_path, state.record_name, state.record, state.loaded);
  if (!loaded.ok) {
    return Fatal(loaded);
  }
  // Over the backdrop and screen 4 as they stand: the backdrop is not repainted here.
  PrintAllFields(state);
  state.current_field = field::kFirstScore;
  return FormCycle(state);
}

// Blocks in the key wait instead of polling: the keys it ignores make no difference.
RunEnd RunMainMenu(RunState& state) {
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty()) {
      return StoppedRun();
    }
    if (IsMenuKey(key, 's', 'S')) {
      PaintScreen(screen::kEditing);
      return EnterForm(state);
    }
    if (IsMenuKey(key, 'h', 'H')) {
      if (!ShowHelpPages(screen::kMainMenuHelp)) {
        return StoppedRun();
      }
      PaintFormBackdrop(state);
      PaintScreen(screen::kMainMenu);
    } else if (IsMenuKey(key, 'q', 'Q')) {
      return QuitToRoster();
    }
  }
}

RunEnd RunWithRecord(RunState& state) {
  int16_t status = 0;
  // The library name is passed with its zero byte; a failed open only leaves screens unpainted,
  // but a file far too large to be a library is no library to run without.
  OpenScreenLibrary(std::string_view("markbook.slb\0", 13), status);
  if (status == kLibraryTooLarge) {
    return RunEnd{RunEndKind::kFatal,
                  "screen library " + QuotedFileName("markbook.slb") + " is larger than " +
                      std::to_string(kMaxLibraryBytes >> 20) + " MB: not a screen library",
                  {},
                  {}};
  }
  PaintScreen(screen::kOpening);
  if (WaitKey().empty()) {
    return StoppedRun();
  }
  const FileStatus path_read = ReadDataPath(state.data_path);
  if (!path_read.ok) {
    return Fatal(path_read);
  }
  // One editor per student: a second run on the same record ends here, naming the first.
  const FileStatus claimed =
      ClaimRecord(state.data_path, state.record_name, "markbook", state.lock);
  if (!claimed.ok) {
    return Fatal(claimed);
  }
  const FileStatus loaded =
      LoadRecordForEditing(state.data_path, state.record_name, state.record, state.loaded);
  if (!loaded.ok) {
    return Fatal(loaded);
  }
  PaintFormBackdrop(state);
  PaintScreen(screen::kMainMenu);
  return RunMainMenu(state);
}

}  // namespace

RunEnd RunMarkbook(std::string_view record_name) {
  RunState state;
  state.record_name = record_name;
  // The paths the run uses stay relative to the class folder, entered again by this path when
  // the folder goes away under the run.
  RememberCurrentFolder();
  RefuseCtrlC();
  RunEnd end = RunWithRecord(state);
  // Given up before roster starts, so that roster sees the student free again; but not under a
  // save the share has not answered, which still works on it: the claim then ends with the
  // process, as it does after a crash.
  if (!BackgroundSaveOut(state.save) || BackgroundSaveFinished(state.save)) {
    ReleaseRecordLock(state.lock);
  } else if (end.kind == RunEndKind::kStopped) {
    // Stopped by a signal: the terminal is the only place left to say it.
    end.message = "the share had not answered the last save of " +
                  QuotedFileName(RecordFileName(state.data_path, state.record_name)) +
                  ": whether it was saved is not known";
  }
  return end;
}

}  // namespace mb
