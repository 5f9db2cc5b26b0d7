// SIGUSR1 asks the stream to open its reading log again (after logrotate
// moved it away, or `systemctl reload`) instead of ending it. Once the
// stream takes the signal so, it is no ending signal any more
// (platform/signals/ending_signals.h leaves it out): the measuring thread lets it
// wait for the stream's watcher, which notes the request; the next line
// written reopens the log first.
#pragma once

#include <signal.h>

namespace platform {

inline constexpr int LOG_REOPEN_SIGNAL = SIGUSR1;

// From now on LOG_REOPEN_SIGNAL asks for a reopen. Before any thread starts.
void takeLogReopenSignal();
bool logReopenSignalTaken();

// Notes a request. Async-signal-safe.
void requestLogReopen();
// Whether a request came since the last call; takes it.
bool takeLogReopenRequest();

}  // namespace platform
