#include "app/form_screens.h"

#include "app/screen_numbers.h"
#include "grading/field_table.h"
#include "platform/pc/console.h"
#include "screens/display_screen.h"

namespace mb {
void PaintScreen(int16_t screen_number) {
  int16_t status = 0;
  // A missing library or screen leaves the console as it was; the run goes on regardless.
  DisplayScreen(0, 0, screen_number, status);
}

bool ShowHelpPages(std::span<const int16_t> pages) {
  for (const int16_t page : pages) {
    PaintScreen(page);
    if (WaitKey().empty()) {
      return false;
    }
  }
  return true;
}

void PaintFormBackdrop(RunState& state) {
  state.weights = ReadWeights(state.record);
  PaintScreen(
      BackdropScreen(ClassifyLayout(state.weights, state.record.value[field::kPeriod1Text])));
  PaintScreen(screen::kOverlay);
}

void PrintAllFields(const RunState& state) {
  for (int field = 1; field <= kFieldCount; ++field) {
    // An empty value writes nothing, so the backdrop shows through; nothing is padded.
    const size_t at = FieldIndex(field);
    WriteTextAt(FieldTable[at].row, FieldTable[at].column, state.record.value[at]);
  }
}

RunEnd QuitToRoster() {
  PaintScreen(screen::kFarewell);
  PresentConsole();
  return RunEnd{RunEndKind::kHandOver, {}, "roster", {}};
}

}  // namespace mb
