// The signals whose default action ends the process and that arrive from
// outside (Ctrl-C, kill, hang-up, timers, resource limits) rather than from
// a fault: a session takes them as data, so that it can put the terminal and
// the hardware back before the process ends.
#pragma once

#include <signal.h>

namespace platform {

// Adds them to `set`; SIGPIPE among them when `withBrokenPipe`; SIGUSR1 not
// once the stream takes it for reopening its log (log_reopen_request.h).
void addEndingSignals(sigset_t& set, bool withBrokenPipe);

}  // namespace platform
