// The terminal's part of the way out after a fault (platform/signals/fatal_signals.h):
// the handlers give the terminal back with async-signal-safe writes only,
// from the modes and control sequences prepared while it was opened.
#pragma once

#include <termios.h>

#include "platform/signals/fatal_signals.h"

namespace platform::terminal {

using platform::SIGNAL_EXIT_BASE;

// The terminal as the program found it (its modes, set back on
// `terminalFd`) and the control sequences that leave the program's screen
// (prepared while the terminal is opened). Until the first call the
// handlers restore nothing of the terminal.
void prepareFatalRestore(const termios& shellModes, int terminalFd, const char* const* sequences, int count);
// Forget the terminal, once it has been given back.
void forgetFatalRestore();

}  // namespace platform::terminal
