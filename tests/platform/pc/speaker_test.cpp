/*
 * Checks how port writes become tones, first through the console's ports and then on a bare
 * SpeakerState. Port 0x42 takes the divisor, the two low bits of port 0x61 together open the gate,
 * and a delay while it is open records one tone. Closing the gate hands over the collected
 * sequence, which the headless backend counts and keeps.
 */
#include "platform/pc/speaker.h"

#include <gtest/gtest.h>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"

namespace mb {
namespace {

class SpeakerPortsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallHeadless(); }

  static void LoadDivisor(uint16_t divisor) {
    // The mode byte comes first because it makes the latch expect a low byte next; the high byte
    // has to follow the low one.
    WritePort(0x43, 0xB6);
    WritePort(0x42, static_cast<uint8_t>(divisor & 0xFF));
    WritePort(0x42, static_cast<uint8_t>(divisor >> 8));
  }
};

TEST_F(SpeakerPortsTest, TheGatePortReadsBackWhatWasLastWritten) {
  EXPECT_EQ(ReadPort(0x61), 0);
  WritePort(0x61, 0x4C);
  EXPECT_EQ(ReadPort(0x61), 0x4C);
  WritePort(0x61, 0x4F);
  EXPECT_EQ(ReadPort(0x61), 0x4F);
}

TEST_F(SpeakerPortsTest, ToneSequencesGoOutWhenTheGateCloses) {
  LoadDivisor(1193);
  WritePort(0x61, 0x03);
  CountingDelay(2000);
  LoadDivisor(2386);
  CountingDelay(2000);
  EXPECT_EQ(Headless().buzz_count, 0) << "nothing is handed over while the gate is on";

  WritePort(0x61, 0x00);

  EXPECT_EQ(Headless().buzz_count, 1);
  // A tone is the timer clock of about 1.19 MHz divided by the divisor: 1193 gives 1000 Hz, and
  // 2386, twice as much, gives 500 Hz.
  EXPECT_EQ(Headless().tones_hz, (std::vector<int>{1000, 500}));
}

TEST_F(SpeakerPortsTest, HalfAnOpenGateOrNoDelayMakesNoSound) {
  struct Case {
    const char* name;
    uint8_t gate_on;
    int passes;
  };
  const Case cases[] = {
      {"timer gate only", 0x01, 2000},
      {"speaker data only", 0x02, 2000},
      {"both bits, no delay", 0x03, 0},
  };
  for (const Case& c : cases) {
    InstallHeadless();
    LoadDivisor(1331);
    WritePort(0x61, c.gate_on);
    CountingDelay(c.passes);
    WritePort(0x61, 0x00);
    EXPECT_EQ(Headless().buzz_count, 0) << c.name;
    EXPECT_TRUE(Headless().tones_hz.empty()) << c.name;
  }
}

TEST(SpeakerStateTest, TheLatchTakesLowThenHighAndAModeByteRestartsIt) {
  SpeakerState speaker;
  ToneSequence finished;
  SpeakerWritePort(speaker, 0x43, 0xB6, finished);
  SpeakerWritePort(speaker, 0x42, 0x33, finished);
  SpeakerWritePort(speaker, 0x42, 0x05, finished);
  // 0x05 * 256 + 0x33 = 1280 + 51 = 1331.
  EXPECT_EQ(speaker.divisor, 1331);

  SpeakerWritePort(speaker, 0x42, 0x33, finished);
  SpeakerWritePort(speaker, 0x42, 0x06, finished);
  EXPECT_EQ(speaker.divisor, 1587) << "the next pair goes on without a new mode byte";

  SpeakerWritePort(speaker, 0x42, 0x11, finished);  // a low byte left alone...
  SpeakerWritePort(speaker, 0x43, 0xB6, finished);  // ...is forgotten by the mode byte
  SpeakerWritePort(speaker, 0x42, 0x34, finished);
  SpeakerWritePort(speaker, 0x42, 0x12, finished);
  EXPECT_EQ(speaker.divisor, 0x1234);
}

TEST(SpeakerStateTest, EachToneLastsTheSameTimeForTheSamePasses) {
  SpeakerState speaker;
  ToneSequence finished;
  SpeakerWritePort(speaker, 0x61, 0x03, finished);
  SpeakerDelay(speaker, 2000);
  SpeakerDelay(speaker, 2000);
  ASSERT_TRUE(SpeakerWritePort(speaker, 0x61, 0x00, finished));
  // Two delays on one divisor stay two tones and are not joined into a longer one.
  EXPECT_EQ(finished.tones_hz.size(), 2u);
  EXPECT_EQ(finished.tone_ms, 60);
  // Adding 32768, half of 65536, before dividing rounds to the nearest whole Hz.
  EXPECT_EQ(finished.tones_hz[0], (kTimerClockHz + 32768) / 65536) << "divisor 0 counts 65536";
}

}  // namespace
}  // namespace mb
