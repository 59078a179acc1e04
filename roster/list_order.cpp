#include "roster/list_order.h"

namespace mb {

void ApplyOrder(Roster& roster, RosterOrder order) {
  const RosterEntry* selected = SelectedEntry(roster);
  const std::string record_name = selected != nullptr ? selected->record_name : std::string();
  SortListing(roster.listing, order);
  SelectRecord(roster, record_name);
}

std::string OrderDescription(RosterOrder order) {
  switch (order.key) {
    case OrderKey::kName:
      return order.reversed ? "Sorted by name, Z to A" : "Sorted by name, A to Z";
    case OrderKey::kAverage:
      return order.reversed ? "Sorted by average, lowest first"
                            : "Sorted by average, highest first";
    case OrderKey::kLetter:
      return order.reversed ? "Sorted by letter, F first" : "Sorted by letter, A first";
  }
  return {};
}

}  // namespace mb
