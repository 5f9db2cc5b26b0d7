// The signals that end the process without passing through the presenter's
// signal descriptor: the ones a fault raises on the faulting thread (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and SIGABRT. Their handlers put
// the hardware the way it is between measurements, give the terminal back
// with async-signal-safe writes only, and end the process with 128 + the
// signal's number.
#pragma once

#include <termios.h>

namespace platform::terminal {

// A process that a signal ends, by its handler or by the presenter, exits
// with this plus the signal's number, as a shell reports it.
inline constexpr int SIGNAL_EXIT_BASE = 128;

// The terminal as the program found it and the control sequences that leave
// the program's screen (prepared while the terminal is opened). Until the
// first call the handlers restore nothing of the terminal.
void prepareFatalRestore(const termios& shellModes, const char* const* sequences, int count);
// Forget the terminal, once it has been given back.
void forgetFatalRestore();

// Installs the handlers, or puts back the dispositions found.
void installFatalSignalHandlers();
void removeFatalSignalHandlers();

}  // namespace platform::terminal
