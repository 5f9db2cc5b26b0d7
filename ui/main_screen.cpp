#include "ui/main_screen.h"

#include <cstdio>

#include "app/counter_state.h"
#include "ui/screen_helpers.h"

namespace ui {

namespace {

constexpr const char* MENU_TEXTS[MENU_COUNT] = {
    " Frequency range", " Gate time", " Measure", " Offset", "",
    " Textcolor",       " Screencolor", " Explanation", "", " End",
};

}  // namespace

void showRangeName() { putText(PANEL_ROW, RANGE_COLUMN, app::state.rangeNames[app::state.rangeIndex]); }

void drawGateTimeFrame() { drawBox(6, 65, 8, 80); }

void showGateTime()
{
    std::snprintf(app::state.textBuffer, sizeof app::state.textBuffer, app::GATE_TIME_FORMAT,
                  static_cast<double>(app::gateTimes[app::state.gateIndex]));
    putText(PANEL_ROW, GATE_TIME_COLUMN, app::state.textBuffer);
}

void drawMainScreen()
{
    drawBox(1, 1, 5, 80);
    putText(3, 25, "       FREQUENCY COUNTER       ");
    drawBox(13, 28, 24, 50);
    for (int item = 0; item < MENU_COUNT; ++item) putText(MENU_TOP + 1 + item, MENU_COLUMN, MENU_TEXTS[item]);
    drawBox(6, 1, 8, 22);
    showRangeName();
    drawGateTimeFrame();
    showGateTime();
}

void copyRangeNames()
{
    for (int range = 0; range < app::RANGE_COUNT; ++range)
        std::snprintf(app::state.rangeNames[range], sizeof app::state.rangeNames[range], "%s", app::rangeCaptions[range]);
}

}  // namespace ui
