/*
 * Flips the direction of the current sort, keeps its key and reports the resulting order.
 */
#include "roster/list_actions.h"
#include "roster/list_order.h"

namespace mb {

ActionResult ReverseOrder(Roster& roster) {
  const RosterOrder order{roster.listing.order.key, !roster.listing.order.reversed};
  ApplyOrder(roster, order);
  roster.message = OrderDescription(order) + ".";
  return std::nullopt;
}

}  // namespace mb
