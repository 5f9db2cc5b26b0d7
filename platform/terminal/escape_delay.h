// How long a lone Escape waits for the rest of a key sequence. The user's
// ESCDELAY (milliseconds, as ncurses reads it) wins: over a slow link a
// cursor key's bytes arrive apart, and a short wait would read its first
// byte as Escape and end the screen. Pure, so tests need no terminal.
#pragma once

namespace platform::terminal {

// The wait without ESCDELAY: short enough that Escape feels immediate.
inline constexpr int DEFAULT_ESCAPE_DELAY_MS = 25;

// The longest wait: the keys are read on the thread that also takes the
// signals, so while it waits Ctrl-C, a resize and a redraw wait too.
inline constexpr int MAX_ESCAPE_DELAY_MS = 1000;

// The delay for the ESCDELAY text `setting` (null when it is not set): its
// value when it is a whole number of milliseconds, at most
// MAX_ESCAPE_DELAY_MS, else the default.
int escapeDelayMs(const char* setting);

}  // namespace platform::terminal
