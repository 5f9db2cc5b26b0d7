// The signals that end the process without passing through a session's
// signal watcher: the ones a fault raises on the faulting thread (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and SIGABRT. Their handlers put
// the hardware the way it is between measurements, run the session's own
// last action (the screen gives the terminal back), all async-signal-safe,
// and raise the signal again with its default action, so that the process
// ends killed by it (a shell shows 128 + the signal's number) and leaves a
// core where one is allowed. The screen and the stream install the same
// handlers.
#pragma once

namespace platform {

// A process that a signal ends, by its handler or by a session's watcher,
// exits with this plus the signal's number, as a shell reports it.
inline constexpr int SIGNAL_EXIT_BASE = 128;

using FatalRestoreAction = void (*)();

// The session's part of the way out, run after the hardware is made safe
// (or, with null, none). Must be async-signal-safe.
void setFatalRestoreAction(FatalRestoreAction action);

// Gives the calling thread an alternate signal stack for the handlers (once
// per thread; kept until the thread ends), so that they run after a stack
// overflow too. Installing the handlers does it for the installing thread.
void useAlternateSignalStack();

// Installs the handlers, or puts back the dispositions found.
void installFatalSignalHandlers();
void removeFatalSignalHandlers();

}  // namespace platform
