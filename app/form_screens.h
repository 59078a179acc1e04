#pragma once

#include <cstdint>
#include <span>

#include "app/run_end.h"
#include "app/run_state.h"

namespace mb {

// Paints a stored screen at its stored position; the status is not looked at.
void PaintScreen(int16_t screen_number);

// Paints each help page and waits for one key after it. False when a stop was requested.
bool ShowHelpPages(std::span<const int16_t> pages);

// Sets the weights from fields 2 to 5, paints the backdrop of their layout, then screen 2.
void PaintFormBackdrop(RunState& state);

// Writes every non-empty field value at its place in the current colours.
void PrintAllFields(const RunState& state);

// Paints screen 10, presents it, and ends the run by handing control to "roster".
RunEnd QuitToRoster();

}  // namespace mb
