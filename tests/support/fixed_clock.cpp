/*
 * Swaps in a copy of the active system call table whose clock_gettime reports one stored instant.
 */
#include "support/fixed_clock.h"

namespace mb::test {
namespace {

// Kept at file scope because the clock function's signature has no room for it.
int64_t g_fixed_ns = 0;

int FixedClockTime(clockid_t /*clock*/, struct timespec* time) {
  time->tv_sec = static_cast<time_t>(g_fixed_ns / 1'000'000'000);
  time->tv_nsec = static_cast<long>(g_fixed_ns % 1'000'000'000);
  return 0;
}

SystemCalls FixedClockTable(int64_t unix_ns) {
  g_fixed_ns = unix_ns;
  SystemCalls calls = ActiveSystemCalls();
  calls.clock_gettime = FixedClockTime;
  return calls;
}

}  // namespace

ScopedFixedClock::ScopedFixedClock(int64_t unix_ns) : swap(FixedClockTable(unix_ns)) {}

}  // namespace mb::test
