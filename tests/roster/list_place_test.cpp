/*
 * Checks how the place in the class list passes from one program to the next through environment
 * variables. HandOverListPlace sets them; TakeListPlace reads them and clears them, so a second
 * take finds nothing.
 */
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

TEST(ListPlaceTest, TheMarksTravelWithThePlaceUnlessTheyWouldBeTooMany) {
  const std::set<std::string> marked = {"ann", "bob.x", "cy-2"};
  HandOverListPlace({"ann", "", marked});
  EXPECT_EQ(TakeListPlace().marked, marked);
  EXPECT_EQ(std::getenv(kMarkedVariable), nullptr);

  std::set<std::string> many;
  // Each name has 20 letters and at least one digit, so 21 bytes is the least it needs; the loop
  // stops once the names alone exceed the limit. The marks are then dropped altogether, not cut to
  // a part.
  for (size_t i = 0; many.size() * 21 <= kMaxMarkedBytes; ++i) {
    many.insert(std::string(20, 'a') + std::to_string(i));
  }
  HandOverListPlace({"ann", "", many});
  EXPECT_TRUE(TakeListPlace().marked.empty());
}

}  // namespace
}  // namespace mb
