// The 80x25 colour text screen as a self-contained SVG picture: the cells'
// backgrounds, their glyphs in a monospace font at fixed cell positions, and
// the frames as lines.
#pragma once

#include <string>

#include "platform/screen/text_screen.h"

namespace tools {

inline constexpr int CELL_WIDTH = 9;    // pixels per column
inline constexpr int CELL_HEIGHT = 18;  // pixels per row
inline constexpr int SCREEN_WIDTH_PX = platform::SCREEN_COLUMNS * CELL_WIDTH;
inline constexpr int SCREEN_HEIGHT_PX = platform::SCREEN_ROWS * CELL_HEIGHT;

// The PC colour 0..15 as "#RRGGBB".
const char* pcColour(int colour);

// The whole screen; the same snapshot gives the same text, byte for byte.
std::string renderScreenSvg(const platform::ScreenSnapshot& snapshot);

}  // namespace tools
