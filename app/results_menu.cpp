#include "app/results_menu.h"

#include <cstdint>

#include "app/form_screens.h"
#include "app/keep_history.h"
#include "app/menu_key.h"
#include "app/screen_numbers.h"
#include "grading/record_file.h"
#include "platform/console.h"

namespace mb {

std::optional<RunEnd> RunResultsMenu(RunState& state) {
  // Blocks in the key wait instead of polling: the keys it ignores make no difference.
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty()) {
      return StoppedRun();
    }
    if (IsMenuKey(key, 's', 'S')) {
      PaintScreen(screen::kSaving);
      // The saving message must be on the terminal while the file is written.
      PresentConsole();
      KeepPreviousVersion(state);
      const FileStatus status = SaveRecord(state.data_path, state.record_name, state.record);
      if (!status.ok) {
        return RunEnd{RunEndKind::kFatal, status.message, {}, {}};
      }
      PaintScreen(screen::kSaved);
    } else if (IsMenuKey(key, 'c', 'C')) {
      PaintScreen(screen::kEditing);
      return std::nullopt;
    } else if (IsMenuKey(key, 'h', 'H')) {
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
