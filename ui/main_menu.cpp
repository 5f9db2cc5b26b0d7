#include "ui/main_menu.h"

#include <cstdio>

#include "app/counter_state.h"
#include "platform/console.h"
#include "ui/colour_screens.h"
#include "ui/explanation_screen.h"
#include "ui/keys.h"
#include "ui/measurement_screen.h"
#include "ui/offset_screen.h"
#include "ui/screen_helpers.h"
#include "ui/selectors.h"

namespace ui {

namespace {

constexpr char MENU_MARKER[] = "\x10";  // a right-pointing triangle
constexpr int MENU_TOP = 13;            // the row above the first item
constexpr int MENU_COUNT = 10;
constexpr int MENU_COLUMN = 30;

constexpr const char* MENU_TEXTS[MENU_COUNT] = {
    " Frequency range", " Gate time", " Measure", " Offset", "",
    " Textcolor",       " Screencolor", " Explanation", "", " End",
};

std::int16_t clampItem(std::int16_t item, int count)
{
    if (item < 1) return 1;
    if (item > count) return static_cast<std::int16_t>(count);
    return item;
}

void performAction(std::int16_t selection)
{
    switch (selection) {
    case MENU_FREQUENCY_RANGE: selectRange(); break;
    case MENU_GATE_TIME: selectGateTime(); break;
    case MENU_MEASURE: runMeasurement(); break;
    case MENU_OFFSET: editOffset(); break;
    case MENU_TEXT_COLOR: selectTextColor(); break;
    case MENU_SCREEN_COLOR: selectScreenColor(); break;
    case MENU_EXPLANATION: showExplanation(); break;
    default: break;  // the empty rows and End do nothing here
    }
}

}  // namespace

std::int16_t selectMenuItem(int top, int count, int column, std::int16_t current)
{
    std::int16_t selected = clampItem(static_cast<std::int16_t>(current & MENU_ITEM_MASK), count);
    for (int row = top + 1; row <= top + count; ++row) {
        if (row == top + selected) {
            std::snprintf(app::state.textBuffer, sizeof app::state.textBuffer, "%s", MENU_MARKER);
            putText(row, column, app::state.textBuffer);
        } else {
            putText(row, column, " ");
        }
    }
    readKey();
    if (app::state.keyCode == KEY_UP) --selected;
    if (app::state.keyCode == KEY_DOWN) ++selected;
    selected = clampItem(selected, count);
    if (app::state.keyCode == KEY_LEFT) selected |= MENU_BACK;
    if (app::state.keyCode == KEY_RIGHT) selected |= MENU_ACTIVATE;
    return selected;
}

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

void runMainMenu()
{
    resetScreen(25);
    copyRangeNames();
    app::state.menuSelection = 0;
    bool needsDrawing = true;
    do {
        if (needsDrawing) {
            drawMainScreen();
            needsDrawing = false;
        }
        platform::hideCursor();
        app::state.menuSelection = selectMenuItem(MENU_TOP, MENU_COUNT, MENU_COLUMN, app::state.menuSelection);
        if ((app::state.menuSelection & MENU_ACTIVATE) == 0) continue;
        needsDrawing = true;
        performAction(app::state.menuSelection);
    } while (app::state.menuSelection != MENU_END);
}

}  // namespace ui
