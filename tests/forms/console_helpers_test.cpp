/*
 * Checks the cursor shapes, the error buzz and the key poll against a headless console. A test
 * sets the console's state (equipment byte, port 61h or queued keys), calls the helper and reads
 * the effect back from the same console, so the fixture installs a new one before each test.
 */
#include "forms/console_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"

namespace mb {
namespace {

class ConsoleHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallHeadless(); }
};

TEST_F(ConsoleHelpersTest, CursorShapesFollowTheVideoModeBitsOfTheEquipmentByte) {
  struct Case {
    uint8_t equipment;
    int16_t overwrite_start, overwrite_stop, insert_start, insert_stop;
  };
  const Case cases[] = {
      {0x30, 0, 13, 5, 13}, {0x31, 0, 13, 5, 13}, {0xFF, 0, 13, 5, 13}, {0x00, 0, 7, 4, 7},
      {0x10, 0, 7, 4, 7},   {0x20, 0, 7, 4, 7},   {0xCF, 0, 7, 4, 7},   {0xEF, 0, 7, 4, 7},
  };
  for (const Case& c : cases) {
    SetEquipmentByte(c.equipment);
    int16_t os = -1, oe = -1, is = -1, ie = -1;
    CRSRINIT(os, oe, is, ie);
    EXPECT_EQ(os, c.overwrite_start) << "equipment " << int(c.equipment);
    EXPECT_EQ(oe, c.overwrite_stop) << "equipment " << int(c.equipment);
    EXPECT_EQ(is, c.insert_start) << "equipment " << int(c.equipment);
    EXPECT_EQ(ie, c.insert_stop) << "equipment " << int(c.equipment);

    const CursorShapes shapes = CRSRINIT();
    EXPECT_EQ(shapes.overwrite_stop, c.overwrite_stop) << "equipment " << int(c.equipment);
    EXPECT_EQ(shapes.insert_start, c.insert_start) << "equipment " << int(c.equipment);
  }
}

TEST_F(ConsoleHelpersTest, TheStartUpConsoleIsAColourAdapter) {
  const CursorShapes shapes = CRSRINIT();
  EXPECT_EQ(shapes.overwrite_stop, 7);
  EXPECT_EQ(shapes.insert_start, 4);
}

TEST_F(ConsoleHelpersTest, TwoBuzzesAreTwoCompleteHighThenLowPairsWithTheGateRestored) {
  for (uint8_t gate_before : {uint8_t{0x00}, uint8_t{0x4C}, uint8_t{0x30}}) {
    // The buzz count and the tone list add up over calls, so each gate value needs a new console;
    // otherwise the second round would find a count of 3 instead of 1.
    InstallHeadless();
    WritePort(0x61, gate_before);

    ERRBUZZ();
    EXPECT_EQ(ReadPort(0x61), gate_before) << "gate " << int(gate_before);
    EXPECT_EQ(Headless().buzz_count, 1) << "gate " << int(gate_before);

    ERRBUZZ();
    EXPECT_EQ(ReadPort(0x61), gate_before) << "gate " << int(gate_before);
    EXPECT_EQ(Headless().buzz_count, 2) << "gate " << int(gate_before);

    const std::vector<int>& tones = Headless().tones_hz;
    ASSERT_EQ(tones.size(), 4u) << "gate " << int(gate_before);
    for (size_t i = 0; i < tones.size(); i += 2) {
      EXPECT_NEAR(tones[i], 896, 1) << "gate " << int(gate_before) << " tone " << i;
      EXPECT_NEAR(tones[i + 1], 751, 1) << "gate " << int(gate_before) << " tone " << i + 1;
      EXPECT_GT(tones[i], tones[i + 1]) << "the higher tone comes first";
    }
  }
}

TEST_F(ConsoleHelpersTest, KeypollWithNoKeyReturnsEmptyAtOnce) {
  // The old text shows that a poll of an empty queue clears the string instead of leaving it as it
  // was.
  KeyString key = "stale";
  KEYPOLL(key);
  EXPECT_EQ(key, "");
  EXPECT_EQ(Headless().key_waits, 0) << "a poll never waits";
  EXPECT_FALSE(StopRequested());
}

TEST_F(ConsoleHelpersTest, KeypollTakesOneWholeKeyAtATime) {
  FeedKeys({ExtendedKey(scan::kPgDn), CharKey('q'), CharKey(kEnterCode)});
  KeyString key;

  KEYPOLL(key);
  // An extended key arrives as a zero byte and its scan code, both taken by one poll. The size is
  // asserted first because the next lines index both bytes.
  ASSERT_EQ(key.size(), 2u);
  EXPECT_EQ(key[0], '\0');
  EXPECT_EQ(uint8_t(key[1]), scan::kPgDn);

  KEYPOLL(key);
  EXPECT_EQ(key, "q");
  KEYPOLL(key);
  EXPECT_EQ(key, "\r");
  KEYPOLL(key);
  EXPECT_EQ(key, "");
}

}  // namespace
}  // namespace mb
