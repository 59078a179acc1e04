/*
 * Builds a system-call table that counts the calls made through it and lets one chosen call fail
 * or kill the process. The table holds plain function pointers, so the count lives in one global
 * that each new countdown resets; two countdowns alive together would share it. Running the same
 * code with a rising call number tries a failure at each step in turn.
 */
#include "support/counting_calls.h"

#include <cerrno>
#include <csignal>
#include <type_traits>

namespace mb::test {
namespace {

// `made` starts at 0 and is raised before it is compared, so `at` 1 strikes the first call, and
// `at` 0 strikes none and only counts.
struct Countdown {
  int at = 0;
  CountdownAction action = CountdownAction::kFail;
  int made = 0;
  const char* failed = nullptr;
};

Countdown g_countdown;

const SystemCalls& Real() {
  return RealSystemCalls();
}

// Counts one call; true when this is the one to fail (a kill never returns).
bool Strikes(const char* name) {
  ++g_countdown.made;
  // Tested for equality, so only one call is struck and later ones go through again.
  if (g_countdown.made != g_countdown.at) {
    return false;
  }
  if (g_countdown.action == CountdownAction::kKill) {
    raise(SIGKILL);
  }
  g_countdown.failed = name;
  errno = EIO;
  return true;
}

template <class Result>
Result Failure() {
  // Set here again because the real close or closedir may have changed errno since the strike, and
  // execvp gets here without one.
  errno = EIO;
  if constexpr (std::is_pointer_v<Result>) {
    return nullptr;
  } else {
    return static_cast<Result>(-1);
  }
}

// The lambda captures nothing, which lets it convert to the function pointer type of the entry.
// The entry's name becomes a string literal, so the pointer kept in `failed` stays valid.
#define MB_COUNTED(entry)                                               \
  calls.entry = [](auto... args) {                                      \
    using Result = decltype(Real().entry(args...));                     \
    return Strikes(#entry) ? Failure<Result>() : Real().entry(args...); \
  }

SystemCalls CountingTable(int at, CountdownAction action) {
  g_countdown = Countdown{at, action, 0, nullptr};
  SystemCalls calls = Real();
  MB_COUNTED(open);
  MB_COUNTED(openat);
  MB_COUNTED(mkstemp);
  MB_COUNTED(read);
  MB_COUNTED(write);
  MB_COUNTED(lseek);
  MB_COUNTED(fsync);
  MB_COUNTED(fstat);
  MB_COUNTED(stat);
  MB_COUNTED(lstat);
  MB_COUNTED(fstatat);
  MB_COUNTED(access);
  MB_COUNTED(readlink);
  MB_COUNTED(fcntl);
  MB_COUNTED(fchmod);
  MB_COUNTED(fchown);
  MB_COUNTED(ftruncate);
  MB_COUNTED(futimens);
  MB_COUNTED(lock);
  MB_COUNTED(flistxattr);
  MB_COUNTED(fgetxattr);
  MB_COUNTED(fsetxattr);
  MB_COUNTED(link);
  MB_COUNTED(linkat);
  MB_COUNTED(rename);
  MB_COUNTED(renameat2);
  MB_COUNTED(unlink);
  MB_COUNTED(unlinkat);
  MB_COUNTED(mkdir);
  MB_COUNTED(mkdirat);
  MB_COUNTED(readlinkat);
  MB_COUNTED(fdopendir);
  MB_COUNTED(opendir);
  MB_COUNTED(readdir);
  // Linux releases the descriptor even when close reports an error.
  calls.close = [](int fd) {
    // Asked before the real close, so a kill strikes while the descriptor is still open.
    const bool strikes = Strikes("close");
    const int result = Real().close(fd);
    return strikes ? Failure<int>() : result;
  };
  calls.closedir = [](DIR* folder) {
    const bool strikes = Strikes("closedir");
    const int result = Real().closedir(folder);
    return strikes ? Failure<int>() : result;
  };
  // Not counted, and never passed on, as a successful call would replace the test process.
  calls.execvp = [](const char*, char* const*) { return Failure<int>(); };
  return calls;
}

#undef MB_COUNTED

}  // namespace

ScopedCallCountdown::ScopedCallCountdown(int at, CountdownAction action)
    : swap(CountingTable(at, action)) {}

int ScopedCallCountdown::calls() const {
  return g_countdown.made;
}

std::string ScopedCallCountdown::failed_call() const {
  return g_countdown.failed == nullptr ? std::string() : std::string(g_countdown.failed);
}

}  // namespace mb::test
