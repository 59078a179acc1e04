#pragma once

#include <string>
#include <string_view>

#include "class/class_order.h"
#include "roster/roster_state.h"

namespace mb {

// Sorts the list in `order` and keeps the selected student selected (and in sight).
void ApplyOrder(Roster& roster, RosterOrder order);

// How the status line names an order ("Sorted by name, A to Z").
std::string OrderDescription(RosterOrder order);

// The order as the view state handed across markbook spells it ("order=average-"), and back;
// anything else reads as the name order.
std::string OrderViewState(RosterOrder order);
RosterOrder OrderFromViewState(std::string_view view_state);

// Reads the class again, keeping the order in force, the marks of students in use and the
// selected student.
void RelistClass(Roster& roster);

}  // namespace mb
