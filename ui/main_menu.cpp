/*
 * Runs the main menu as a loop around selectMenuItem, which handles one key press per call and
 * returns the item number with a flag bit added for Left or Right. The result is kept in the
 * shared menuSelection and passed back in on the next turn, so the marker stays where it was after
 * an action.
 */
#include "ui/main_menu.h"

#include <cstdio>

#include "state/counter_state.h"
#include "platform/console.h"
#include "ui/colour_screens.h"
#include "ui/explanation_screen.h"
#include "ui/keys.h"
#include "ui/main_screen.h"
#include "ui/measurement_screen.h"
#include "ui/offset_screen.h"
#include "ui/screen_helpers.h"
#include "ui/selectors.h"

namespace ui {

namespace {

constexpr char MENU_MARKER[] = "\x10";  // a right-pointing triangle

std::int16_t clampItem(std::int16_t item, int count)
{
    if (item < 1) return 1;
    if (item > count) return static_cast<std::int16_t>(count);
    return item;
}

void performAction(std::int16_t selection)
{
    // The selection arrives with its MENU_ACTIVATE bit still set, so the case constants must
    // include that bit to match.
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
    // Flags left from the previous call are masked off before clamping; the initial 0 becomes item
    // 1.
    std::int16_t selected = clampItem(static_cast<std::int16_t>(current & MENU_ITEM_MASK), count);
    for (int row = top + 1; row <= top + count; ++row) {
        if (row == top + selected) {
            std::snprintf(counter::state.textBuffer, sizeof counter::state.textBuffer, "%s", MENU_MARKER);
            putText(row, column, counter::state.textBuffer);
        } else {
            putText(row, column, " ");
        }
    }
    readKey();
    if (counter::state.keyCode == KEY_UP) --selected;
    if (counter::state.keyCode == KEY_DOWN) ++selected;
    // Up on the first item or Down on the last stays put, without wrapping round.
    selected = clampItem(selected, count);
    if (counter::state.keyCode == KEY_LEFT) selected |= MENU_BACK;
    if (counter::state.keyCode == KEY_RIGHT) selected |= MENU_ACTIVATE;
    return selected;
}

void runMainMenu()
{
    resetScreen(25);
    copyRangeNames();
    counter::state.menuSelection = 0;
    bool needsDrawing = true;
    do {
        if (needsDrawing) {
            drawMainScreen();
            needsDrawing = false;
        }
        platform::hideCursor();
        counter::state.menuSelection = selectMenuItem(MENU_TOP, MENU_COUNT, MENU_COLUMN, counter::state.menuSelection);
        // Here continue still evaluates the loop condition. Left alone therefore has no effect:
        // its flag is dropped on the next call.
        if ((counter::state.menuSelection & MENU_ACTIVATE) == 0) continue;
        // Actions draw over the menu, so it is redrawn after each one, but not after a mere marker
        // move.
        needsDrawing = true;
        performAction(counter::state.menuSelection);
    } while (counter::state.menuSelection != MENU_END);
}

}  // namespace ui
