// PC text colours in curses terms. The PC palette is ordered blue=1, red=4
// (bit 0 blue, bit 2 red); curses numbers them the other way round (red=1,
// blue=4), so the red and blue bits swap. Bright foregrounds (8..15) are
// colours 8..15 on a 16-colour terminal and the base colour in bold otherwise.
#pragma once

namespace platform::terminal {

struct CursesForeground {
    int color = 0;      // curses colour number
    bool bold = false;  // A_BOLD stands in for the bright half of the palette
    bool operator==(const CursesForeground&) const = default;
};

// The curses colour of a PC colour 0..7.
int cursesBaseColor(int pcColor);

// A PC foreground 0..15 on a terminal with terminalColors colours (COLORS).
CursesForeground cursesForeground(int pcColor, int terminalColors);

// A PC background 0..7 (higher values are taken modulo 8).
int cursesBackground(int pcColor);

}  // namespace platform::terminal
