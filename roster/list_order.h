#pragma once

#include <string>

#include "class/class_order.h"
#include "roster/roster_state.h"

namespace mb {

// Sorts the list in `order` and keeps the selected student selected (and in sight).
void ApplyOrder(Roster& roster, RosterOrder order);

// How the status line names an order ("Sorted by name, A to Z").
std::string OrderDescription(RosterOrder order);

}  // namespace mb
