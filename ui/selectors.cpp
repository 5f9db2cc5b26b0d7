#include "ui/selectors.h"

#include <cstdint>

#include "state/counter_state.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/main_screen.h"
#include "ui/screen_helpers.h"

namespace ui {

namespace {

// The marker stands just left of the value it steps.
constexpr int RANGE_MARKER_COLUMN = RANGE_COLUMN - 1;
constexpr int GATE_TIME_MARKER_COLUMN = GATE_TIME_COLUMN - 1;

// Steps `value` within 0..highest with cursor up and down, showing it after
// every cursor key, until cursor left or Escape.
void stepUntilLeave(std::int16_t& value, std::int16_t highest, void (*show)())
{
    for (;;) {
        platform::hideCursor();
        readKey();
        const std::int16_t key = counter::state.keyCode;
        if (key == KEY_UP) {
            if (value < highest) ++value;
            show();
        }
        if (key == KEY_DOWN) {
            if (value > 0) --value;
            show();
        }
        if (key == KEY_LEFT || key == KEY_ESC) return;
    }
}

// A range chosen with cursor up or down ends the automatic range for the
// rest of the run; its frame stops naming it at once.
void showChosenRange()
{
    if (counter::state.autoRange) {
        counter::state.autoRange = false;
        drawRangeFrame();
    }
    showRangeName();
}

}  // namespace

void selectRange()
{
    putText(PANEL_ROW, RANGE_MARKER_COLUMN, UP_DOWN_MARKER);
    stepUntilLeave(counter::state.rangeIndex, counter::RANGE_COUNT - 1, showChosenRange);
    putText(PANEL_ROW, RANGE_MARKER_COLUMN, " ");
    resetScreen(25);
}

void selectGateTime()
{
    showRangeName();
    drawGateTimeFrame();
    showGateTime();
    putText(PANEL_ROW, GATE_TIME_MARKER_COLUMN, UP_DOWN_MARKER);
    stepUntilLeave(counter::state.gateIndex, counter::GATE_TIME_COUNT - 1, showGateTime);
    putText(PANEL_ROW, GATE_TIME_MARKER_COLUMN, " ");
    resetScreen(25);
}

}  // namespace ui
