/*
 * Converts between a score's record field, its slot index and its label, with the index as the
 * form the others are worked out from. Only ParseSlotLabel checks its input; the other functions
 * expect values in range.
 */
#include "class/score_slot.h"

#include <charconv>

#include "grading/field_numbers.h"

namespace mb {
namespace {

// A whole number of 1 or 2 digits from `text`, the whole of it.
std::optional<int> SmallNumber(std::string_view text) {
  // Refusing a leading zero leaves each number one spelling, so "P1.05" is no label.
  if (text.empty() || text.size() > 2 || text.front() == '0') {
    return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int SlotField(int index) {
  return field::kFirstScore + index;
}

int SlotIndex(int field) {
  return field - field::kFirstScore;
}

int SlotPeriod(int index) {
  return index / kSlotsPerPeriod + 1;
}

int SlotPlace(int index) {
  return index % kSlotsPerPeriod + 1;
}

std::string SlotLabel(int index) {
  return "P" + std::to_string(SlotPeriod(index)) + "." + std::to_string(SlotPlace(index));
}

std::optional<int> ParseSlotLabel(std::string_view label) {
  // Four characters at least, so label[2] and the place's first digit exist.
  if (label.size() < 4 || (label[0] != 'P' && label[0] != 'p') || label[2] != '.') {
    return std::nullopt;
  }
  const std::optional<int> period = SmallNumber(label.substr(1, 1));
  const std::optional<int> place = SmallNumber(label.substr(3));
  if (!period || !place || *period < 1 || *period > kPeriodCount || *place < 1 ||
      *place > kSlotsPerPeriod) {
    return std::nullopt;
  }
  // "P2.6" gives (2 - 1) * 20 + 5 = 25.
  return (*period - 1) * kSlotsPerPeriod + (*place - 1);
}

}  // namespace mb
