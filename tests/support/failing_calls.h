#pragma once

#include <string>
#include <string_view>

#include "platform/system/system_calls.h"

namespace mb::test {

// While it lives, the system call `call` (named as its SystemCalls entry: "open", "write", ...)
// fails with `error_number`; with `path_part` given, only calls on a path holding it fail (calls
// on a descriptor always do). close and closedir still release what they were given.
struct ScopedCallFault {
  ScopedCallFault(std::string_view call, int error_number, std::string_view path_part = {});
  ScopedCallFault(const ScopedCallFault&) = delete;
  ScopedCallFault& operator=(const ScopedCallFault&) = delete;

  ScopedSystemCalls swap;
};

}  // namespace mb::test
