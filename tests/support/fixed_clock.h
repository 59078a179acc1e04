#pragma once

#include <cstdint>

#include "platform/system/system_calls.h"

namespace mb::test {

// While it lives, the wall clock stands still at `unix_ns`, so that every version kept meanwhile
// is made at the same instant.
struct ScopedFixedClock {
  explicit ScopedFixedClock(int64_t unix_ns);
  ScopedFixedClock(const ScopedFixedClock&) = delete;
  ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

  ScopedSystemCalls swap;
};

}  // namespace mb::test
