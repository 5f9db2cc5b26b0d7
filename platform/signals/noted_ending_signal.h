// An ending signal (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) noted for the
// measuring thread itself. At real-time priority on a CPU of its own that
// thread may keep the thread that takes the session's signals off the CPU
// for a whole gate; so while it measures it takes these signals itself, and
// the measurement polls the note where it already polls the timer, ends its
// gate with the bits off, and the signal is sent on to the session once the
// real-time section is left.
//
// The note is a state, not an event: it stays set until the program ends.
// Every later gate ends at its first poll, the measuring thread takes no
// ending signal again (the one sent on waits, blocked, for the session's
// thread), and the stream's pass loop ends on the note itself, whichever
// thread gets there first.
#pragma once

namespace platform {

// From the measuring thread's own handler. Async-signal-safe. The first
// signal noted is kept.
void noteEndingSignal(int signal);

// Whether an ending signal was noted. Cheap: one relaxed atomic load, for
// the measurement's loops.
bool endingSignalNoted();

// The signal noted first, or 0.
int notedEndingSignal();

// Sends a noted signal on to the process, once (where the session's signal
// channel takes it and ends the program as it does any ending signal).
void forwardEndingSignal();

}  // namespace platform
