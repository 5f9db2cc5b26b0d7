#include "ui/measurement_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "state/counter_state.h"
#include "log/reading_log.h"
#include "measure/calibration.h"
#include "measure/measurement.h"
#include "measure/pass_verdict.h"
#include "state/measurement_record.h"
#include "platform/bus.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/reading_format.h"
#include "ui/screen_helpers.h"

namespace ui {

namespace {

constexpr int TITLE_ROW = 3;
constexpr int INDICATOR_COLUMN = 25;
constexpr int RESULT_COLUMN = 28;
constexpr int FRAME_RIGHT_COLUMN = 80;  // the title box's right edge
// The reading fills the title line up to the frame edge and no further: a
// huge reading (a huge reference argument) is cut there.
constexpr std::size_t RESULT_TEXT_SIZE = FRAME_RIGHT_COLUMN - RESULT_COLUMN + 1;  // with the terminating zero
static_assert(RESULT_TEXT_SIZE <= sizeof counter::state.textBuffer);

bool isLeaveKey(int key) { return key == KEY_LEFT || key == KEY_ESC; }

// Reads and discards keys until none is waiting or a key that ends the screen.
void drainKeyboard()
{
    do {
        readKey();
    } while (counter::state.keyCode != KEY_NONE && !isLeaveKey(counter::state.keyCode));
}

// A reading shorter than the one on the title line is padded with blanks to
// that one's length: a long reading (a huge reference argument) runs past
// the blanks every reading brings, and its last digits would stay.
void padToShownReading(char* text, std::size_t size)
{
    std::size_t length = std::strlen(text);
    const std::size_t shown = std::min<std::size_t>(counter::state.readingLength, size - 1);
    counter::state.readingLength = static_cast<std::uint8_t>(length);
    while (length < shown) text[length++] = ' ';
    text[length] = '\0';
}

// Measures the range and shows the reading; returns the value shown. A pass
// whose program lost the CPU inside a gate is no reading: the screen keeps
// the last one.
float showReading()
{
    const float f = measureShownValue();
    const auto kind = static_cast<std::size_t>(counter::state.rangeIndex);
    if (measure::passInterrupted(counter::state.measurements[kind], counter::state.measurements[measure::INPUT_REFERENCE]))
        return f;
    platform::setTextPosition(TITLE_ROW, RESULT_COLUMN);
    formatReading(f, counter::state.textBuffer, RESULT_TEXT_SIZE);
    padToShownReading(counter::state.textBuffer, RESULT_TEXT_SIZE);
    platform::outputText(counter::state.textBuffer);
    return f;
}

}  // namespace

float measureShownValue()
{
    const auto kind = static_cast<measure::InputKind>(counter::state.rangeIndex);
    float f = measure::measureFrequency(kind);
    if (counter::state.reading == counter::READING_FIT) f = static_cast<float>(counter::state.measurements[kind].fittedHz);
    f = static_cast<float>(f + counter::state.offsetHz);
    if (f < 0) f = f * -1;
    return f;
}

void runMeasurement()
{
    counter::state.gateSeconds = counter::gateTimes[counter::state.gateIndex];
    for (std::uint32_t pass = 1;; ++pass) {
        putText(TITLE_ROW, INDICATOR_COLUMN, " _ ");
        measure::calibrateReference();
        const bool calibrationProtected = platform::bus().lastSectionProtected();
        drainKeyboard();
        if (isLeaveKey(counter::state.keyCode)) break;
        putText(TITLE_ROW, INDICATOR_COLUMN, " * ");
        const float shown = showReading();
        readinglog::logPass(pass, shown, calibrationProtected);
        drainKeyboard();
        if (isLeaveKey(counter::state.keyCode)) break;
    }
    putText(TITLE_ROW, INDICATOR_COLUMN, "  ");
}

}  // namespace ui
