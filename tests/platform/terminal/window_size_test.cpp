/*
 * Checks when the console grid takes the window's size. A headless console gets a scripted key
 * queue and a window size; a program that calls FollowWindowSize gets the new size along with
 * kResizeKey, and one that does not keeps 80 x 25 and has the resize keys dropped.
 */
#include <gtest/gtest.h>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"

namespace mb {
namespace {

TEST(WindowSizeTest, AProgramThatFollowsTheWindowGetsItsSizeAndTheResize) {
  InstallHeadless({CharKey('a'), kResizeKey, CharKey('b')});
  SetHeadlessWindowSize(30, 100);
  WriteTextAt(25, 79, "xy");
  FollowWindowSize();
  EXPECT_EQ(ConsoleRows(), 30);
  EXPECT_EQ(ConsoleCols(), 100);
  // What was drawn stays where it was; the new cells are blank and writable to the edge.
  EXPECT_EQ(ScreenText(25, 79, 2), "xy");
  // Columns 99 and 100 take two of the letters, the third is dropped and the cursor rests one past
  // the edge, at 101.
  WriteTextAt(30, 99, "zzz");
  EXPECT_EQ(ScreenText(30, 99, 2), "zz");
  EXPECT_EQ(GetCursorPosition().col, 101);

  EXPECT_EQ(WaitKey(), CharKey('a'));
  SetHeadlessWindowSize(20, 70);  // smaller than the least: the grid stays 25 x 80
  EXPECT_EQ(WaitKey(), kResizeKey);
  EXPECT_EQ(ConsoleRows(), 25);
  EXPECT_EQ(ConsoleCols(), 80);
  EXPECT_EQ(ScreenText(25, 79, 2), "xy");
  EXPECT_EQ(WaitKey(), CharKey('b'));
}

TEST(WindowSizeTest, AProgramThatLaysItselfOutOnFewerRowsGetsThemAndNoFewer) {
  InstallHeadless({kResizeKey});
  SetHeadlessWindowSize(24, 80);
  // The argument lowers the least number of rows from 25 to 24; the least width stays 80.
  FollowWindowSize(24);
  EXPECT_EQ(ConsoleRows(), 24);
  SetHeadlessWindowSize(10, 60);
  EXPECT_EQ(WaitKey(), kResizeKey);
  EXPECT_EQ(ConsoleRows(), 24);
  EXPECT_EQ(ConsoleCols(), 80);
}

TEST(WindowSizeTest, AProgramThatDoesNotFollowKeeps80x25AndNeverSeesTheResize) {
  InstallHeadless({kResizeKey, CharKey('a'), kResizeKey});
  SetHeadlessWindowSize(50, 120);
  EXPECT_EQ(WaitKey(), CharKey('a'));
  EXPECT_EQ(PollKey(), KeyString());
  EXPECT_EQ(ConsoleRows(), 25);
  EXPECT_EQ(ConsoleCols(), 80);
}

}  // namespace
}  // namespace mb
