// The main screen: the title, the range and gate-time panels, the list of
// menu items. The main menu draws it; the selectors change its panels.
#pragma once

namespace ui {

// The range panel (top left) and the gate-time panel (top right), on one row.
inline constexpr int PANEL_ROW = 7;
inline constexpr int RANGE_COLUMN = 3;
inline constexpr int GATE_TIME_COLUMN = 67;

// The menu's items stand on rows MENU_TOP+1..MENU_TOP+MENU_COUNT, in MENU_COLUMN.
inline constexpr int MENU_TOP = 13;
inline constexpr int MENU_COUNT = 10;
inline constexpr int MENU_COLUMN = 30;

void drawMainScreen();

// The range text in its panel, the gate-time frame, the gate-time text.
void showRangeName();
// The range panel's frame, which names the automatic range in its top edge
// while the range follows the signal.
void drawRangeFrame();
void drawGateTimeFrame();
void showGateTime();

// rangeNames filled from rangeCaptions.
void copyRangeNames();

}  // namespace ui
