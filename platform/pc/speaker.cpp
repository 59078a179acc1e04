/*
 * Turns port writes and counting delays into finished tone sequences, with all state held in the
 * caller's SpeakerState. Writes set the divisor and gate, each delay made while the gate is on
 * records one tone, and the write that closes the gate hands the collected tones over. The divisor
 * must therefore be written before the delay that sounds it.
 */
#include "platform/pc/speaker.h"

#include <utility>

namespace mb {

namespace {

constexpr uint16_t kTimerChannel2Port = 0x42;
constexpr uint16_t kTimerModePort = 0x43;
constexpr uint16_t kSpeakerGatePort = 0x61;
// Bit 0 opens timer 2's gate, bit 1 connects its output to the speaker: both make a sound.
constexpr uint8_t kGateBits = 0x03;

bool GateOn(uint8_t gate) {
  return (gate & kGateBits) == kGateBits;
}

}  // namespace

void ResetSpeaker(SpeakerState& speaker) {
  speaker = SpeakerState{};
}

bool SpeakerWritePort(SpeakerState& speaker, uint16_t port, uint8_t value, ToneSequence& finished) {
  switch (port) {
    case kTimerModePort:
      // A mode byte restarts the low/high byte sequence of the channel it names.
      speaker.mode_byte = value;
      speaker.expect_high_byte = false;
      return false;
    case kTimerChannel2Port:
      if (speaker.expect_high_byte) {
        // Low byte first, then high: A9h and 04h give 04A9h, or 1193.
        speaker.divisor = static_cast<uint16_t>((speaker.divisor & 0x00FF) | (value << 8));
      } else {
        speaker.divisor = static_cast<uint16_t>((speaker.divisor & 0xFF00) | value);
      }
      speaker.expect_high_byte = !speaker.expect_high_byte;
      return false;
    case kSpeakerGatePort: {
      const bool was_on = GateOn(speaker.gate);
      speaker.gate = value;
      if (!was_on) {
        speaker.tones_hz.clear();
        speaker.sounding_ms = 0;
        return false;
      }
      // Rewriting an open gate keeps collecting; past this check count is at least 1, so the
      // division is defined.
      if (GateOn(value) || speaker.tones_hz.empty()) {
        return false;
      }
      finished.tones_hz = std::move(speaker.tones_hz);
      const int count = static_cast<int>(finished.tones_hz.size());
      // The mean length, rounded: two tones totalling 125 ms give 63.
      finished.tone_ms = (speaker.sounding_ms + count / 2) / count;
      // A moved-from vector has unspecified contents.
      speaker.tones_hz.clear();
      speaker.sounding_ms = 0;
      return true;
    }
    default:
      return false;
  }
}

uint8_t SpeakerReadPort(const SpeakerState& speaker, uint16_t port) {
  return port == kSpeakerGatePort ? speaker.gate : 0;
}

void SpeakerDelay(SpeakerState& speaker, int passes) {
  if (!GateOn(speaker.gate) || passes <= 0) {
    return;
  }
  // A divisor of 0 counts as 65536 on the timer.
  const int divisor = speaker.divisor == 0 ? 65536 : speaker.divisor;
  // Rounded to the nearest hertz: divisor 1193 gives 1000.
  speaker.tones_hz.push_back((kTimerClockHz + divisor / 2) / divisor);
  speaker.sounding_ms += passes / kDelayPassesPerMs;
}

}  // namespace mb
