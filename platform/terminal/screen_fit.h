// Whether a terminal is large enough to show the text screen. The program
// never writes on its last row, and most terminal windows open one row
// short of it, so a terminal one row short shows all the rows above as long
// as the last row holds nothing; once something shows there, it needs the
// full height again. Pure, so tests need no terminal.
#pragma once

#include <optional>
#include <string>

#include "platform/screen/text_screen.h"

namespace platform::terminal {

// The rows of `shot` that must be seen: all of them when the last row holds
// a glyph or the visible cursor, else all but the last.
int rowsInUse(const ScreenSnapshot& shot);

// Whether a terminal of `terminalRows` by `terminalColumns` shows everything `shot` holds.
bool fitsTerminal(const ScreenSnapshot& shot, int terminalRows, int terminalColumns);

// The problem with a size set in the environment (LINES, COLUMNS) that
// curses cannot take (more than 32767), which would otherwise fail as if the
// terminal type were unknown; nothing when they are unset or usable. Other
// text there is ignored by curses, and so here.
std::optional<std::string> terminalSizeSettingProblem(const char* linesSetting, const char* columnsSetting);

}  // namespace platform::terminal
