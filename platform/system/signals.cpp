#include "platform/system/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace mb {
namespace {

// Signals that end the run; Ctrl-\ is among them so that no key leaves the terminal raw.
constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Signals the key wait answers: a resize, a suspension and its resumption.
constexpr std::array<int, 3> kEventSignals = {SIGWINCH, SIGTSTP, SIGCONT};

std::array<struct sigaction, kStopSignals.size()> g_old_stop{};
std::array<struct sigaction, kEventSignals.size()> g_old_event{};
bool g_handlers_installed = false;
// What a stop signal calls; it must be safe inside a signal handler.
void (*g_on_stop)(int status) = nullptr;
// The self-pipe: signal handlers write a byte to wake the poll of a key wait. Its calls stay
// direct: a handler must not go through a table a test may be swapping.
int g_wake_read = -1;
int g_wake_write = -1;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_suspend = 0;
volatile sig_atomic_t g_resumed = 0;

void OnStopSignal(int signal_number) {
  if (g_on_stop != nullptr) {
    g_on_stop(128 + signal_number);
  }
}

void OnEventSignal(int signal_number) {
  if (signal_number == SIGWINCH) {
    g_resized = 1;
  } else if (signal_number == SIGTSTP) {
    g_suspend = 1;
  } else {
    g_resumed = 1;
  }
  WakeKeyWait();
}

void InstallHandler(int signal_number, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked poll must return
  sigaction(signal_number, &action, old);
}

bool TakeFlag(volatile sig_atomic_t& flag) {
  if (flag == 0) {
    return false;
  }
  flag = 0;
  return true;
}

}  // namespace

bool OpenWakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    return false;
  }
  g_wake_read = fds[0];
  g_wake_write = fds[1];
  return true;
}

void CloseWakePipe() {
  if (g_wake_read >= 0) {
    close(g_wake_read);
    close(g_wake_write);
  }
  g_wake_read = -1;
  g_wake_write = -1;
}

int WakePipeFd() {
  return g_wake_read;
}

void DrainWakePipe() {
  char bytes[64];
  while (read(g_wake_read, bytes, sizeof bytes) > 0) {
  }
}

void WakeKeyWait() {
  if (g_wake_write >= 0) {
    const char byte = 1;
    const int saved_errno = errno;
    [[maybe_unused]] const ssize_t ignored = write(g_wake_write, &byte, 1);
    errno = saved_errno;
  }
}

void InstallSignalHandlers(void (*on_stop)(int status)) {
  g_on_stop = on_stop;
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    InstallHandler(kStopSignals[i], OnStopSignal, &g_old_stop[i]);
  }
  for (size_t i = 0; i < kEventSignals.size(); ++i) {
    InstallHandler(kEventSignals[i], OnEventSignal, &g_old_event[i]);
  }
  g_handlers_installed = true;
}

void RestoreSignalHandlers() {
  if (!g_handlers_installed) {
    return;
  }
  g_handlers_installed = false;
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &g_old_stop[i], nullptr);
  }
  for (size_t i = 0; i < kEventSignals.size(); ++i) {
    sigaction(kEventSignals[i], &g_old_event[i], nullptr);
  }
}

void ClearSignalEvents() {
  g_resized = 0;
  g_suspend = 0;
  g_resumed = 0;
}

bool TakeSuspendRequest() {
  return TakeFlag(g_suspend);
}

bool TakeResumed() {
  return TakeFlag(g_resumed);
}

bool TakeResized() {
  return TakeFlag(g_resized);
}

void StopForSuspension() {
  struct sigaction ours {};
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  sigaction(SIGTSTP, &stop_default, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

void IgnoreFileSizeSignal() {
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace mb
