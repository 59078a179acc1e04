/*
 * Sorts the class list, or reads it again, so that the selection follows the student and not the
 * row. Both paths copy the selected record's name, change the listing, then look the name up
 * again. The order also travels as text in the view state, and one table of names serves writing
 * and reading so that the two agree.
 */
#include "roster/list_order.h"

#include "class/students_in_use.h"
#include "roster/student_marks.h"

namespace mb {

namespace {

constexpr std::string_view kOrderPrefix = "order=";

struct OrderName {
  OrderKey key;
  std::string_view name;
};

constexpr OrderName kOrderNames[] = {{OrderKey::kName, "name"},
                                     {OrderKey::kAverage, "average"},
                                     {OrderKey::kToDate, "to-date"},
                                     {OrderKey::kLetter, "letter"}};

std::string SelectedRecordName(const Roster& roster) {
  const RosterEntry* selected = SelectedEntry(roster);
  return selected != nullptr ? selected->record_name : std::string();
}

}  // namespace

void ApplyOrder(Roster& roster, RosterOrder order) {
  // Held as a copied name, because after the sort the same position may belong to another student.
  const std::string record_name = SelectedRecordName(roster);
  SortListing(roster.listing, order);
  SelectRecord(roster, record_name);
  roster.view_state = OrderViewState(order);
}

std::string OrderViewState(RosterOrder order) {
  for (const OrderName& name : kOrderNames) {
    if (name.key == order.key) {
      return std::string(kOrderPrefix) + std::string(name.name) + (order.reversed ? "-" : "");
    }
  }
  return {};
}

RosterOrder OrderFromViewState(std::string_view view_state) {
  if (!view_state.starts_with(kOrderPrefix)) {
    return {};
  }
  // "order=average-" loses its prefix, then the "-" that means reversed, and "average" must then
  // match a table name whole.
  view_state.remove_prefix(kOrderPrefix.size());
  const bool reversed = view_state.ends_with('-');
  if (reversed) {
    view_state.remove_suffix(1);
  }
  for (const OrderName& name : kOrderNames) {
    if (name.name == view_state) {
      return {name.key, reversed};
    }
  }
  return {};
}

void RelistClass(Roster& roster) {
  const std::string record_name = SelectedRecordName(roster);
  // The order lives inside the listing, so it is saved before the listing is replaced.
  const RosterOrder order = roster.listing.order;
  roster.listing = ListClass(roster.data_path, order);
  MarkListedStudentsInUse(roster.data_path, roster.listing);
  SelectRecord(roster, record_name);
  // Marks are kept by name in the view, outside the listing, so replacing the listing does not
  // clear them.
  ForgetUnlistedMarks(roster);
}

std::string OrderDescription(RosterOrder order) {
  switch (order.key) {
    case OrderKey::kName:
      return order.reversed ? "Sorted by name, Z to A" : "Sorted by name, A to Z";
    case OrderKey::kAverage:
      return order.reversed ? "Sorted by average, lowest first"
                            : "Sorted by average, highest first";
    case OrderKey::kToDate:
      return order.reversed ? "Sorted by standing to date, lowest first"
                            : "Sorted by standing to date, highest first";
    case OrderKey::kLetter:
      return order.reversed ? "Sorted by letter, F first" : "Sorted by letter, A first";
  }
  return {};
}

}  // namespace mb
