#include "ui/measurement_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "state/counter_state.h"
#include "measure/fitted_uncertainty.h"
#include "measure/measurement.h"
#include "measure/pass_verdict.h"
#include "state/measurement_record.h"
#include "platform/bus.h"
#include "platform/console.h"
#include "ui/auto_range.h"
#include "ui/counter_measurements.h"
#include "ui/fitted_reading_format.h"
#include "ui/keys.h"
#include "ui/main_screen.h"
#include "ui/pass_reading.h"
#include "ui/pass_words.h"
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

// Measures the range and shows the reading with the pass's verdict; returns
// what was shown, and the verdict in `flags`.
ShownReading showReading(bool calibrationProtected, unsigned& flags)
{
    const ShownReading shown = measureShownReading();
    flags = lastPassFlags(shown.hz, calibrationProtected);
    showReadingLine(shown, flags);
    return shown;
}

// The fitted reading plus the offset, in double; the classic one through
// its float where no fit was possible.
ShownReading fittedShownReading(const counter::MeasurementRecord& signal)
{
    if (!signal.fitted) return {std::fabs(static_cast<float>(static_cast<float>(signal.fittedHz) + counter::state.offsetHz)), 0.0};
    const double relative = measure::fittedRelativeUncertainty(signal, counter::state.measurements[measure::INPUT_REFERENCE]);
    return {std::fabs(signal.fittedHz + static_cast<double>(counter::state.offsetHz)), relative * std::fabs(signal.fittedHz)};
}

}  // namespace

bool calibrateUnlessFitted()
{
    if (counter::state.reading == counter::READING_FIT) return true;
    calibrateReference();
    return platform::bus().lastSectionProtected();
}

void showReadingLine(const ShownReading& shown, unsigned flags)
{
    if ((flags & measure::FLAG_INTERRUPTED) != 0) return;
    platform::setTextPosition(TITLE_ROW, RESULT_COLUMN);
    if (counter::state.reading == counter::READING_FIT)
        formatFittedReading(shown.hz, shown.uncertaintyHz, counter::state.textBuffer, RESULT_TEXT_SIZE);
    else
        formatReading(static_cast<float>(shown.hz), counter::state.textBuffer, RESULT_TEXT_SIZE);
    markReading(counter::state.textBuffer, RESULT_TEXT_SIZE, passWord(flags));
    padToShownReading(counter::state.textBuffer, RESULT_TEXT_SIZE);
    platform::outputText(counter::state.textBuffer);
}

ShownReading measureShownReading()
{
    const auto kind = static_cast<measure::InputKind>(counter::state.rangeIndex);
    if (counter::state.reading == counter::READING_FIT) {
        measureJointly(kind);
        return fittedShownReading(counter::state.measurements[kind]);
    }
    float f = measureFrequency(kind);
    f = static_cast<float>(f + counter::state.offsetHz);
    if (f < 0) f = f * -1;
    return {f, 0.0};
}

void runMeasurement()
{
    counter::state.gateSeconds = counter::gateTime(counter::state.gateIndex);
    counter::state.referenceHistory = {};  // a run's gates combine their reference among themselves only
    unsigned flags = 0;
    for (std::uint32_t pass = 1;; ++pass) {
        if (counter::state.autoRange && followSignal(pass == 1, flags)) showRangeName();
        if (counter::state.reading != counter::READING_FIT) putText(TITLE_ROW, INDICATOR_COLUMN, " _ ");
        const bool calibrationProtected = calibrateUnlessFitted();
        drainKeyboard();
        if (isLeaveKey(counter::state.keyCode)) break;
        putText(TITLE_ROW, INDICATOR_COLUMN, " * ");
        const ShownReading shown = showReading(calibrationProtected, flags);
        logPass(pass, shown.hz, calibrationProtected);
        drainKeyboard();
        if (isLeaveKey(counter::state.keyCode)) break;
    }
    putText(TITLE_ROW, INDICATOR_COLUMN, "  ");
}

}  // namespace ui
