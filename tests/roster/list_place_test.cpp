#include "roster/list_place.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mb {
namespace {

TEST(ListPlaceTest, IsHandedOverThroughTheEnvironmentAndTakenOnce) {
  HandOverListPlace({"ann_lee", "order=average;reverse"});
  EXPECT_STREQ(std::getenv(kSelectVariable), "ann_lee");
  const ListPlace taken = TakeListPlace();
  EXPECT_EQ(taken.record_name, "ann_lee");
  EXPECT_EQ(taken.view_state, "order=average;reverse");
  // Taken means gone: a roster started later from here starts at the top.
  EXPECT_EQ(std::getenv(kSelectVariable), nullptr);
  EXPECT_EQ(std::getenv(kViewVariable), nullptr);
  const ListPlace none = TakeListPlace();
  EXPECT_TRUE(none.record_name.empty());
  EXPECT_TRUE(none.view_state.empty());
}

}  // namespace
}  // namespace mb
