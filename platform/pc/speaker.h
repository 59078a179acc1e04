#pragma once

#include <cstdint>
#include <vector>

namespace mb {

// The PC speaker as the console sees it: timer channel 2 (ports 42h and 43h) and the speaker
// gate (port 61h). Tones are collected while the gate is on and handed over as one sequence when
// it goes off, so a backend can sound a whole buzz at once.
struct SpeakerState {
  uint8_t mode_byte = 0;
  uint16_t divisor = 0;
  bool expect_high_byte = false;  // the low/high latch of port 42h
  uint8_t gate = 0;               // the last value written to port 61h
  std::vector<int> tones_hz;      // tones sounded since the gate went on
  int sounding_ms = 0;            // their total length
};

// The timer input clock of the PC.
inline constexpr int kTimerClockHz = 1193182;
// How long a counting delay lasts in emulation: 2000 passes (one buzz tone) make 60 ms.
inline constexpr int kDelayPassesPerMs = 2000 / 60;

// A finished tone sequence: the tones in order and the length of each.
struct ToneSequence {
  std::vector<int> tones_hz;
  int tone_ms = 0;
};

// Returns the speaker to silence with nothing programmed.
void ResetSpeaker(SpeakerState& speaker);

// Applies one port write; returns true and fills `finished` when the write turned the gate off
// after tones had sounded.
bool SpeakerWritePort(SpeakerState& speaker, uint16_t port, uint8_t value, ToneSequence& finished);

// What a read of the port gives: port 61h gives back what was last written, the others 0.
uint8_t SpeakerReadPort(const SpeakerState& speaker, uint16_t port);

// A counting delay: while the gate is fully on it sounds one tone of the programmed divisor.
void SpeakerDelay(SpeakerState& speaker, int passes);

}  // namespace mb
