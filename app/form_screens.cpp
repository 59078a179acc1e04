#include "app/form_screens.h"

#include "app/field_table.h"
#include "platform/console.h"
#include "screens/display_screen.h"

namespace mb {
namespace {

constexpr int16_t kOverlayScreen = 2;
constexpr int16_t kFarewellScreen = 10;

}  // namespace

void PaintScreen(int16_t screen_number) {
  int16_t status = 0;
  // A missing library or screen leaves the console as it was; the run goes on regardless.
  DisplayScreen(0, 0, screen_number, status);
}

void PaintFormBackdrop(RunState& state) {
  state.weights = ReadWeights(state.record);
  PaintScreen(BackdropScreen(ClassifyLayout(state.weights, state.record.value[86])));
  PaintScreen(kOverlayScreen);
}

void PrintAllFields(const RunState& state) {
  for (int field = 1; field <= kFieldCount; ++field) {
    // An empty value writes nothing, so the backdrop shows through; nothing is padded.
    WriteTextAt(FieldTable[field].row, FieldTable[field].column, state.record.value[field]);
  }
}

RunEnd QuitToRoster() {
  PaintScreen(kFarewellScreen);
  PresentConsole();
  return RunEnd{RunEndKind::kHandOver, {}, "roster", {}};
}

}  // namespace mb
