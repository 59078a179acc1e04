#pragma once

#include <cstdint>
#include <string>

namespace mb {

// The wall-clock time in nanoseconds since 1970-01-01 00:00 UTC (0 if the clock cannot be read).
int64_t WallClockNanoseconds();

// `unix_ns` as the local date and time to the second, "2026-12-24 00:28:30".
std::string LocalTimeText(int64_t unix_ns);

// Milliseconds on a clock that never goes back, from some fixed point.
int64_t MonotonicMilliseconds();

// Waits `ms` milliseconds, waking early for no signal.
void SleepMs(int ms);

}  // namespace mb
