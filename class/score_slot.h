#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mb {

// The 80 score fields as slots: period 1 to 4, and the score's place 1 to 20 within its period
// (first row 1 to 10, second row 11 to 20), as teachers and CSV heads name them ("P2.6").
inline constexpr int kPeriodCount = 4;
inline constexpr int kSlotsPerPeriod = 20;
inline constexpr int kSlotCount = kPeriodCount * kSlotsPerPeriod;

// The record field (6 to 85) of the slot at `index` (0 to 79).
int SlotField(int index);

// The slot index (0 to 79) of a score field.
int SlotIndex(int field);

// The period (1 to 4) and place in it (1 to 20) of a slot index.
int SlotPeriod(int index);
int SlotPlace(int index);

// "P<period>.<place>", e.g. "P2.6" for field 31.
std::string SlotLabel(int index);

// The slot index a label names ("P2.6", "p2.6"), or none when it names no slot.
std::optional<int> ParseSlotLabel(std::string_view label);

}  // namespace mb
