#include "roster/list_actions.h"
#include "roster/list_order.h"

namespace mb {

ActionResult NextOrder(Roster& roster) {
  // A new key starts in its own direction.
  const RosterOrder order{NextOrderKey(roster.listing.order.key), false};
  ApplyOrder(roster, order);
  roster.message = OrderDescription(order) + ".";
  return std::nullopt;
}

}  // namespace mb
