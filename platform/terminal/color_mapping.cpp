/*
 * Converts PC colour numbers to curses ones by swapping the red and blue bits, then expresses
 * brightness as a higher colour number or as bold.
 */
#include "platform/terminal/color_mapping.h"

namespace platform::terminal {

namespace {
constexpr int BLUE_BIT = 0x1;
constexpr int GREEN_BIT = 0x2;
constexpr int RED_BIT = 0x4;
constexpr int BRIGHT_BIT = 0x8;
constexpr int BASE_COLORS = 8;
constexpr int BRIGHT_COLORS_NEEDED = 16;
}  // namespace

int cursesBaseColor(int pcColor)
{
    const int blue = (pcColor & BLUE_BIT) != 0 ? RED_BIT : 0;
    const int red = (pcColor & RED_BIT) != 0 ? BLUE_BIT : 0;
    return blue | (pcColor & GREEN_BIT) | red;
}

CursesForeground cursesForeground(int pcColor, int terminalColors)
{
    const int base = cursesBaseColor(pcColor);
    // PC colour 12 has base 1: it gives colour 9 with 16 colours, or bold 1 with 8.
    if ((pcColor & BRIGHT_BIT) == 0) return {base, false};
    if (terminalColors >= BRIGHT_COLORS_NEEDED) return {base + BASE_COLORS, false};
    return {base, true};
}

int cursesBackground(int pcColor) { return cursesBaseColor(pcColor & (BASE_COLORS - 1)); }

}  // namespace platform::terminal
