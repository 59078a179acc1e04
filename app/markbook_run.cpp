#include "app/markbook_run.h"

#include <cstdint>
#include <string_view>

#include "app/form_cycle.h"
#include "app/form_screens.h"
#include "app/record_file.h"
#include "app/run_state.h"
#include "platform/console.h"
#include "platform/key_string.h"
#include "screens/screen_library.h"

namespace mb {
namespace {

constexpr int16_t kOpeningScreen = 12;
constexpr int16_t kMainMenuScreen = 5;
constexpr int16_t kEditingScreen = 4;
constexpr int16_t kHelpPages[] = {13, 3, 7};
constexpr int kFormForeground = 15;
constexpr int kFormBackground = 1;
constexpr int16_t kFirstScoreField = 6;

RunEnd Stopped() {
  return RunEnd{RunEndKind::kStopped, {}, {}, {}};
}

RunEnd Fatal(const FileStatus& status) {
  return RunEnd{RunEndKind::kFatal, status.message, {}, {}};
}

bool IsMenuKey(const KeyString& key, char lower, char upper) {
  return key.size() == 1 && (key[0] == lower || key[0] == upper);
}

// Happens once per run: the record is read afresh so the form shows the file as it stands now.
RunEnd EnterForm(RunState& state) {
  SetTextColours(kFormForeground, kFormBackground);
  ResetRecord(state.record);
  const FileStatus loaded = LoadRecord(state.data_path, state.record_name, state.record);
  if (!loaded.ok) {
    return Fatal(loaded);
  }
  // Over the backdrop and screen 4 as they stand: the backdrop is not repainted here.
  PrintAllFields(state);
  state.current_field = kFirstScoreField;
  return FormCycle(state);
}

// Blocks in the key wait instead of polling: the keys it ignores make no difference.
RunEnd RunMainMenu(RunState& state) {
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty()) {
      return Stopped();
    }
    if (IsMenuKey(key, 's', 'S')) {
      PaintScreen(kEditingScreen);
      return EnterForm(state);
    }
    if (IsMenuKey(key, 'h', 'H')) {
      for (const int16_t page : kHelpPages) {
        PaintScreen(page);
        if (WaitKey().empty()) {
          return Stopped();
        }
      }
      PaintFormBackdrop(state);
      PaintScreen(kMainMenuScreen);
    } else if (IsMenuKey(key, 'q', 'Q')) {
      return QuitToRoster();
    }
  }
}

}  // namespace

RunEnd RunMarkbook(std::string_view record_name) {
  RunState state;
  state.record_name = record_name;
  int16_t status = 0;
  // The library name is passed with its zero byte; a failed open only leaves screens unpainted.
  OpenScreenLibrary(std::string_view("markbook.slb\0", 13), status);
  PaintScreen(kOpeningScreen);
  if (WaitKey().empty()) {
    return Stopped();
  }
  const FileStatus path_read = ReadDataPath(state.data_path);
  if (!path_read.ok) {
    return Fatal(path_read);
  }
  const FileStatus loaded = LoadRecord(state.data_path, state.record_name, state.record);
  if (!loaded.ok) {
    return Fatal(loaded);
  }
  PaintFormBackdrop(state);
  PaintScreen(kMainMenuScreen);
  return RunMainMenu(state);
}

}  // namespace mb
