// NO_COLOR (no-color.org): set to anything but the empty text, the terminal
// shows the screens in its own colours, without colour codes. Pure, so
// tests need no terminal.
#pragma once

namespace platform::terminal {

// Whether to draw in colour, for the NO_COLOR text `setting` (null when it
// is not set).
bool colourWanted(const char* setting);

}  // namespace platform::terminal
