#include "app/results_menu.h"

#include <cstdint>

#include "app/form_screens.h"
#include "app/menu_key.h"
#include "app/message_line.h"
#include "app/record_save.h"
#include "app/screen_numbers.h"
#include "platform/pc/console.h"

namespace mb {

std::optional<RunEnd> RunResultsMenu(RunState& state) {
  MessageLine message;
  // Blocks in the key wait instead of polling: the keys it ignores make no difference.
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty()) {
      return StoppedRun();
    }
    ClearMessageLine(message);
    if (IsMenuKey(key, 's', 'S')) {
      PaintScreen(screen::kSaving);
      // The saving message must be on the terminal while the file is written.
      PresentConsole();
      const MenuSaveResult saved = SaveStudentRecord(state);
      if (saved.outcome == SaveOutcome::kSaved) {
        PaintScreen(screen::kSaved);
      } else {
        // The session stays: "s" tries again, "c" edits on, "q" quits without saving.
        PaintScreen(screen::kOverlay);
        ShowMessageLine(message, saved.message);
      }
      continue;
    }
    state.overwrite_confirmed = false;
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
    } else if (IsMenuKey(key, 'q', 'Q')) {
      return QuitToRoster();
    }
  }
}

}  // namespace mb
