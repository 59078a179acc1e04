#pragma once

namespace mb {

// Opens the self-pipe through which signal handlers wake a key wait; false (errno set) when the
// system refuses.
bool OpenWakePipe();

// Closes the self-pipe; safe to call when it is not open.
void CloseWakePipe();

// The descriptor a key wait polls to be woken; -1 while the pipe is closed.
int WakePipeFd();

// Empties the self-pipe after a wake-up was seen.
void DrainWakePipe();

// Wakes a key wait; safe inside a signal handler.
void WakeKeyWait();

// Installs the handlers: SIGINT, SIGTERM, SIGHUP and SIGQUIT call `on_stop` with 128 + the
// signal number (it must be safe inside a signal handler); SIGWINCH, SIGTSTP and SIGCONT are
// recorded for the key wait and wake it.
void InstallSignalHandlers(void (*on_stop)(int status));

// Ignores SIGXFSZ for the rest of the run, so that a write past the file-size limit fails with
// EFBIG like any other failed write instead of killing the program mid-save.
void IgnoreFileSizeSignal();

// Puts back the handlers that InstallSignalHandlers replaced; safe to call twice.
void RestoreSignalHandlers();

// Forgets every recorded resize, suspension and resumption.
void ClearSignalEvents();

// Whether a SIGTSTP arrived since the last look; the record is cleared.
bool TakeSuspendRequest();

// Whether a SIGCONT arrived since the last look; the record is cleared.
bool TakeResumed();

// Whether a SIGWINCH arrived since the last look; the record is cleared.
bool TakeResized();

// Stops the process with SIGTSTP's default action and returns once it is continued, with the
// handler put back.
void StopForSuspension();

}  // namespace mb
