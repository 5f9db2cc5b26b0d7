// Code page 437 glyphs on a terminal without a UTF-8 locale: the frame
// lines as ncurses' line-drawing characters, a few symbols as ASCII look-
// alikes, '?' for the rest. Needs an open curses screen (the line-drawing
// characters are known only then).
#pragma once

#include "platform/terminal/curses.h"

#include <cstdint>

namespace platform::terminal {

chtype narrowGlyph(std::uint8_t byte);

}  // namespace platform::terminal
