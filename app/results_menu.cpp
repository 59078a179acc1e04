#include "app/results_menu.h"

#include <cstdint>

#include "app/form_screens.h"
#include "app/menu_key.h"
#include "app/message_line.h"
#include "app/record_save.h"
#include "app/screen_numbers.h"
#include "platform/pc/console.h"

namespace mb {

namespace {

// Screen 19 after a save that went through, the form's menu bar and the reason otherwise.
void ShowSaveResult(MessageLine& message, const MenuSaveResult& saved) {
  if (saved.outcome == SaveOutcome::kSaved) {
    PaintScreen(screen::kSaved);
    if (!saved.message.empty()) {
      ShowMessageLine(message, saved.message);
    }
    return;
  }
  // The session stays: "s" tries again, "c" edits on, "q" quits without saving.
  PaintScreen(screen::kOverlay);
  if (saved.brief.empty()) {
    ShowMessageLine(message, saved.message);
  } else {
    ShowMessageLine(message, {saved.message, saved.brief});
  }
}

}  // namespace

std::optional<RunEnd> RunResultsMenu(RunState& state) {
  MessageLine message;
  bool quit_asked = false;  // "q" once while a save is out: the next "q" quits all the same
  // Blocks in the key wait instead of polling: the keys it ignores make no difference, and a
  // save the share answers late wakes it.
  for (;;) {
    const KeyString key = WaitKeyUnless(BackgroundSaveEvent(state.save));
    if (key.empty()) {
      if (StopRequested()) {
        return StoppedRun();
      }
      ClearMessageLine(message);
      ShowSaveResult(message, TakeLateSave(state));
      continue;
    }
    ClearMessageLine(message);
    if (IsMenuKey(key, 's', 'S')) {
      quit_asked = false;
      if (BackgroundSaveOut(state.save) && !BackgroundSaveFinished(state.save)) {
        ShowMessageLine(message, kSaveStillOutLine);
        continue;
      }
      PaintScreen(screen::kSaving);
      // The saving message must be on the terminal while the file is written.
      PresentConsole();
      ShowSaveResult(message, SaveStudentRecord(state));
      continue;
    }
    state.overwrite_confirmed = false;
    if (IsMenuKey(key, 'q', 'Q')) {
      if (BackgroundSaveOut(state.save) && !BackgroundSaveFinished(state.save) && !quit_asked) {
        quit_asked = true;
        ShowMessageLine(message, kQuitWithSaveOutLine);
        continue;
      }
      return QuitToRoster();
    }
    quit_asked = false;
    if (IsMenuKey(key, 'c', 'C')) {
      PaintScreen(screen::kEditing);
      return std::nullopt;
    }
    if (IsMenuKey(key, 'h', 'H')) {
      if (!ShowHelpPages(screen::kResultsHelp)) {
        return StoppedRun();
      }
      // The results are not written again: they return only when the form is next left.
      PaintFormBackdrop(state);
      PrintAllFields(state);
    }
  }
}

}  // namespace mb
