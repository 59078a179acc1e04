#include "platform/system/clock.h"

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/system/system_calls.h"

namespace mb {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

int64_t WallClockNanoseconds() {
  struct timespec now {};
  if (ActiveSystemCalls().clock_gettime(CLOCK_REALTIME, &now) != 0) {
    return 0;
  }
  return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

std::string LocalTimeText(int64_t unix_ns) {
  // Floor division, so a time before 1970 still names its own second.
  int64_t seconds = unix_ns / kNanosecondsPerSecond;
  if (unix_ns % kNanosecondsPerSecond < 0) {
    --seconds;
  }
  const auto when = static_cast<time_t>(seconds);
  struct tm local {};
  if (localtime_r(&when, &local) == nullptr) {
    return "?";
  }
  char text[32];
  const size_t length = strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return {text, length};
}

int64_t MonotonicMilliseconds() {
  // Straight to the system: the key wait's timing must not follow a clock a test has fixed.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SleepMs(int ms) {
  timespec delay{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

}  // namespace mb
