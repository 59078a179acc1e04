#include "app/results_menu.h"

#include <array>
#include <cstdint>

#include "app/form_screens.h"
#include "app/record_file.h"
#include "platform/console.h"

namespace mb {
namespace {

constexpr int16_t kSavingScreen = 6;
constexpr int16_t kSavedScreen = 19;
constexpr int16_t kEditingScreen = 4;
constexpr std::array<int16_t, 8> kHelpPages = {11, 8, 1, 9, 21, 22, 23, 25};

bool IsMenuKey(const KeyString& key, char lower, char upper) {
  return key.size() == 1 && (key[0] == lower || key[0] == upper);
}

RunEnd Stopped() {
  return RunEnd{RunEndKind::kStopped, {}, {}, {}};
}

}  // namespace

std::optional<RunEnd> RunResultsMenu(RunState& state) {
  // Blocks in the key wait instead of polling: the keys it ignores make no difference.
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty()) {
      return Stopped();
    }
    if (IsMenuKey(key, 's', 'S')) {
      PaintScreen(kSavingScreen);
      // The saving message must be on the terminal while the file is written.
      PresentConsole();
      const FileStatus status = SaveRecord(state.data_path, state.record_name, state.record);
      if (!status.ok) {
        return RunEnd{RunEndKind::kFatal, status.message, {}, {}};
      }
      PaintScreen(kSavedScreen);
    } else if (IsMenuKey(key, 'c', 'C')) {
      PaintScreen(kEditingScreen);
      return std::nullopt;
    } else if (IsMenuKey(key, 'h', 'H')) {
      for (const int16_t page : kHelpPages) {
        PaintScreen(page);
        if (WaitKey().empty()) {
          return Stopped();
        }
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
