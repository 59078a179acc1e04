#pragma once

#include <string>

#include "platform/system/system_calls.h"

namespace mb::test {

// What happens at the chosen call.
enum class CountdownAction { kFail, kKill };

// While it lives, every call through the system-call table is counted, and call number `at`
// (from 1) fails with EIO or kills the process with SIGKILL before it is made; execvp always
// fails. close and closedir still release what they were given.
struct ScopedCallCountdown {
  ScopedCallCountdown(int at, CountdownAction action);
  ScopedCallCountdown(const ScopedCallCountdown&) = delete;
  ScopedCallCountdown& operator=(const ScopedCallCountdown&) = delete;

  // The calls made so far.
  int calls() const;
  // The table entry of the call that failed, empty while none did.
  std::string failed_call() const;

  ScopedSystemCalls swap;
};

}  // namespace mb::test
