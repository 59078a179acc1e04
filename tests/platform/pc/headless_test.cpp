/*
 * Drives whole programs through HeadlessRun, which lets a test take turns with the program it
 * runs. WaitUntilIdle returns true once the program waits with no keys left and false once it has
 * ended, so the tests look at the screen after it returns and then feed more keys. Finish stops a
 * program that still waits and gives its result, and leaving scope does the same for a run not yet
 * finished.
 */
#include "platform/pc/headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/pc/console.h"

namespace mb {
namespace {

// Writes a prompt, then echoes each key on its own row until Esc; returns the rows used.
int EchoUntilEsc() {
  WriteTextAt(1, 1, "Ready");
  int row = 2;
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty()) {
      return -1;  // stopped
    }
    if (key == CharKey(kEscCode)) {
      // The number of the next free row: keys echoed on rows 2, 3 and 4 give 5.
      return row;
    }
    // An extended key carries its scan code in the second character; the cast to uint8_t keeps
    // codes above 127 from printing as negative numbers where char is signed.
    WriteTextAt(row, 1, IsExtendedKey(key) ? "ext " + std::to_string(uint8_t(key[1])) : key);
    ++row;
  }
}

TEST(HeadlessRunTest, RunsUntilIdleThenLooksFeedsAndGoesOn) {
  HeadlessRun run(EchoUntilEsc);

  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ScreenText(1, 1, 5), "Ready");
  EXPECT_EQ(RowText(2), std::string(80, ' '));

  run.Feed({CharKey('k')});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ScreenText(2, 1, 2), "k ");

  run.Feed({ExtendedKey(scan::kUp)});
  run.FeedText("Q");
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(ScreenText(3, 1, 6), "ext 72") << "the extended key arrives whole";
  EXPECT_EQ(ScreenText(4, 1, 2), "Q ");
  EXPECT_EQ(RowText(5), std::string(80, ' ')) << "no stray scan code became a key";

  run.Feed({CharKey(kEscCode)});
  EXPECT_FALSE(run.WaitUntilIdle());
  EXPECT_TRUE(run.Ended());
  EXPECT_EQ(run.Finish(), 5);
  EXPECT_GE(Headless().present_count, 4) << "every wait presented the screen";
}

TEST(HeadlessRunTest, KeysGivenAtTheStartAreAllTakenBeforeIdle) {
  HeadlessRun run(EchoUntilEsc, {CharKey('a'), CharKey('b'), CharKey('c')});

  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(PendingKeys(), 0u);
  EXPECT_EQ(ScreenText(4, 1, 1), "c");
  // Three waits take a, b and c; the fourth finds nothing and makes the program idle.
  EXPECT_EQ(Headless().key_waits, 4);
}

TEST(HeadlessRunTest, FinishUnwindsAWaitingProgram) {
  // Declared before run, so it is destroyed after it and still exists while the program writes to
  // it by reference.
  std::atomic<int> waits_after_stop{0};
  HeadlessRun run([&waits_after_stop] {
    for (;;) {
      if (WaitKey().empty() && StopRequested()) {
        ++waits_after_stop;
        return 42;
      }
    }
  });
  ASSERT_TRUE(run.WaitUntilIdle());

  EXPECT_EQ(run.Finish(), 42);
  EXPECT_EQ(waits_after_stop.load(), 1);
  EXPECT_EQ(run.Finish(), 42) << "a second Finish gives the same result";
}

TEST(HeadlessRunTest, AStopFromOutsideWakesTheWaitingProgram) {
  HeadlessRun run([] {
    while (!WaitKey().empty()) {
    }
    return StopExitStatus();
  });
  ASSERT_TRUE(run.WaitUntilIdle());

  RequestStop(130);  // as a signal would

  EXPECT_FALSE(run.WaitUntilIdle());
  EXPECT_EQ(run.Finish(), 130);
}

TEST(HeadlessRunTest, AProgramThatNeverWaitsEnds) {
  HeadlessRun run([] {
    WriteTextAt(25, 1, "done");
    return 7;
  });

  EXPECT_FALSE(run.WaitUntilIdle());
  EXPECT_TRUE(run.Ended());
  EXPECT_EQ(run.Finish(), 7);
  EXPECT_EQ(ScreenText(25, 1, 4), "done") << "the screen stays readable after the run";
}

TEST(HeadlessRunTest, LeavingScopeFinishesAStillWaitingProgram) {
  std::atomic<bool> unwound{false};
  {
    HeadlessRun run([&unwound] {
      WaitKey();
      unwound = true;
      return 0;
    });
    // The run is destroyed at the brace below while its program is still inside WaitKey, and the
    // program must reach its end before that scope is left.
    ASSERT_TRUE(run.WaitUntilIdle());
  }
  EXPECT_TRUE(unwound.load());
}

TEST(HeadlessRunTest, DirectUseWorksAgainAfterARun) {
  {
    HeadlessRun run([] { return WaitKey().empty() ? 1 : 0; });
    ASSERT_TRUE(run.WaitUntilIdle());
    EXPECT_EQ(run.Finish(), 1);
  }
  InstallHeadless({CharKey('d')});
  EXPECT_EQ(WaitKey(), "d");
  EXPECT_EQ(WaitKey(), "") << "an empty script in direct use stops instead of waiting";
  EXPECT_TRUE(StopRequested());
}

}  // namespace
}  // namespace mb
