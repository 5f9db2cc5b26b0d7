// The signals that end the process without passing through the presenter's
// signal descriptor: the ones a fault raises on the faulting thread (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and SIGABRT. Their handlers put
// the hardware the way it is between measurements, give the terminal back
// with async-signal-safe writes only, and raise the signal again with its
// default action, so that the process ends killed by it (a shell shows
// 128 + the signal's number) and leaves a core where one is allowed.
#pragma once

#include <termios.h>

namespace platform::terminal {

// A process that a signal ends, by its handler or by the presenter, exits
// with this plus the signal's number, as a shell reports it.
inline constexpr int SIGNAL_EXIT_BASE = 128;

// The terminal as the program found it (its modes, set back on
// `terminalFd`) and the control sequences that leave the program's screen
// (prepared while the terminal is opened). Until the first call the
// handlers restore nothing of the terminal.
void prepareFatalRestore(const termios& shellModes, int terminalFd, const char* const* sequences, int count);
// Forget the terminal, once it has been given back.
void forgetFatalRestore();

// Gives the calling thread an alternate signal stack for the handlers (once
// per thread; kept until the thread ends), so that they run after a stack
// overflow too. Installing the handlers does it for the installing thread.
void useAlternateSignalStack();

// Installs the handlers, or puts back the dispositions found.
void installFatalSignalHandlers();
void removeFatalSignalHandlers();

}  // namespace platform::terminal
