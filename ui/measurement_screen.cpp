#include "ui/measurement_screen.h"

#include "app/counter_state.h"
#include "measure/calibration.h"
#include "measure/measurement.h"
#include "measure/measurement_record.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/reading_format.h"
#include "ui/screen_helpers.h"

namespace ui {

namespace {

constexpr int TITLE_ROW = 3;
constexpr int INDICATOR_COLUMN = 25;
constexpr int RESULT_COLUMN = 28;

bool isLeaveKey(int key) { return key == KEY_LEFT || key == KEY_ESC; }

// Reads and discards keys until none is waiting or a key that ends the screen.
void drainKeyboard()
{
    do {
        readKey();
    } while (app::state.keyCode != KEY_NONE && !isLeaveKey(app::state.keyCode));
}

void showReading()
{
    const auto kind = static_cast<measure::InputKind>(app::state.rangeIndex);
    float f = measure::measureFrequency(kind);
    if (app::state.reading == app::READING_FIT) f = static_cast<float>(measure::lastMeasurements[kind].fittedHz);
    f = static_cast<float>(f + app::state.offsetHz);
    if (f < 0) f = f * -1;
    platform::setTextPosition(TITLE_ROW, RESULT_COLUMN);
    formatReading(f, app::state.textBuffer, sizeof app::state.textBuffer);
    platform::outputText(app::state.textBuffer);
}

}  // namespace

void runMeasurement()
{
    app::state.gateSeconds = app::gateTimes[app::state.gateIndex];
    for (;;) {
        putText(TITLE_ROW, INDICATOR_COLUMN, " _ ");
        measure::calibrateReference();
        drainKeyboard();
        if (isLeaveKey(app::state.keyCode)) break;
        putText(TITLE_ROW, INDICATOR_COLUMN, " * ");
        showReading();
        drainKeyboard();
        if (isLeaveKey(app::state.keyCode)) break;
    }
    putText(TITLE_ROW, INDICATOR_COLUMN, "  ");
}

}  // namespace ui
