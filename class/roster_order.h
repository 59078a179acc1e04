#pragma once

namespace mb {

// What the class list is sorted by.
enum class OrderKey { kName, kAverage, kToDate, kLetter };

// The order of the class list: its key and whether it is turned around.
struct RosterOrder {
  OrderKey key = OrderKey::kName;
  bool reversed = false;
};

}  // namespace mb
