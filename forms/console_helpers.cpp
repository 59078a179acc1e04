/*
 * Provides cursor shapes, an error buzz and a single keyboard poll on top of the console's port
 * and key functions. The CRSRINIT without arguments fills a CursorShapes through the one with
 * references, so the values are chosen in one place. ERRBUZZ depends on the order of its port
 * writes.
 */
#include "forms/console_helpers.h"

#include "platform/pc/console.h"

namespace mb {

namespace {

constexpr uint8_t kVideoModeBits = 0x30;
constexpr uint8_t kMonochromeMode = 0x30;

constexpr uint16_t kTimerChannel2Port = 0x42;
constexpr uint16_t kTimerModePort = 0x43;
constexpr uint16_t kSpeakerGatePort = 0x61;
// Channel 2, low byte then high byte, mode 3 (square wave), binary counting.
constexpr uint8_t kSquareWaveChannel2 = 0xB6;
constexpr uint16_t kHighToneDivisor = 1331;  // about 896 Hz
constexpr uint16_t kLowToneDivisor = 1587;   // about 752 Hz
constexpr int kTonePasses = 2000;

// The low byte must go first, as the mode set in ERRBUZZ expects: 1331 is 0x0533, sent as 0x33 and
// then 0x05.
void LoadDivisor(uint16_t divisor) {
  WritePort(kTimerChannel2Port, static_cast<uint8_t>(divisor & 0xFF));
  WritePort(kTimerChannel2Port, static_cast<uint8_t>(divisor >> 8));
}

}  // namespace

void CRSRINIT(int16_t& overwrite_start, int16_t& overwrite_stop, int16_t& insert_start,
              int16_t& insert_stop) {
  const bool monochrome = (ReadEquipmentByte() & kVideoModeBits) == kMonochromeMode;
  overwrite_start = 0;
  overwrite_stop = monochrome ? 13 : 7;
  insert_start = monochrome ? 5 : 4;
  insert_stop = monochrome ? 13 : 7;
}

CursorShapes CRSRINIT() {
  CursorShapes shapes;
  CRSRINIT(shapes.overwrite_start, shapes.overwrite_stop, shapes.insert_start, shapes.insert_stop);
  return shapes;
}

void ERRBUZZ() {
  WritePort(kTimerModePort, kSquareWaveChannel2);
  LoadDivisor(kHighToneDivisor);
  const uint8_t gate_before = ReadPort(kSpeakerGatePort);
  // Bits 0 and 1 start the timer channel's gate and connect its output to the speaker; the other
  // bits stay as read.
  WritePort(kSpeakerGatePort, gate_before | 0x03);
  CountingDelay(kTonePasses);
  // The gate is still open, so the new divisor changes the pitch without another mode write.
  LoadDivisor(kLowToneDivisor);
  CountingDelay(kTonePasses);
  WritePort(kSpeakerGatePort, gate_before);
}

void KEYPOLL(KeyString& key) {
  key = PollKey();
}

}  // namespace mb
