#include "roster/list_order.h"

#include <gtest/gtest.h>

#include <string>

namespace mb {
namespace {

// The order reaches the roster that markbook starts again as a view state, so it must read back
// as it was written, and anything else must give the plain name order.
TEST(ListOrder, TheViewStateCarriesTheOrderAcrossMarkbook) {
  for (const OrderKey key :
       {OrderKey::kName, OrderKey::kAverage, OrderKey::kToDate, OrderKey::kLetter}) {
    for (const bool reversed : {false, true}) {
      const std::string state = OrderViewState({key, reversed});
      const RosterOrder back = OrderFromViewState(state);
      EXPECT_EQ(back.key, key) << state;
      EXPECT_EQ(back.reversed, reversed) << state;
    }
  }
  EXPECT_EQ(OrderViewState({OrderKey::kAverage, true}), "order=average-");
  for (const char* foreign : {"", "order=", "order=height", "sort=average", "order=letter--"}) {
    const RosterOrder order = OrderFromViewState(foreign);
    EXPECT_EQ(order.key, OrderKey::kName) << foreign;
    EXPECT_FALSE(order.reversed) << foreign;
  }
}

}  // namespace
}  // namespace mb
