/*
 * Gathers the pass just measured from counter::state and the bus into a verdict and a plain record
 * for the log. It reads the last measurements in place, so it must run before the next pass
 * overwrites them.
 */
#include "ui/pass_reading.h"

#include <cstddef>

#include "measure/measurement.h"
#include "measure/pass_verdict.h"
#include "platform/bus.h"
#include "state/counter_state.h"

namespace ui {

using counter::state;

namespace {

const counter::MeasurementRecord& rangeRecord()
{
    return state.measurements[static_cast<std::size_t>(state.rangeIndex)];
}

}  // namespace

unsigned lastPassFlags(double shownHz, bool calibrationProtected)
{
    const counter::MeasurementRecord& reference = state.measurements[measure::INPUT_REFERENCE];
    // In fit mode calibrateUnlessFitted returns true without measuring, so there only the joint
    // gate's own section decides.
    return measure::passFlags(rangeRecord(), reference, calibrationProtected && platform::bus().lastSectionProtected()) |
           measure::shownValueFlags(shownHz);
}

readinglog::PassReading passReading(std::uint32_t pass, double shownHz, bool calibrationProtected)
{
    readinglog::PassReading reading;
    reading.pass = pass;
    reading.rangeIndex = state.rangeIndex;
    reading.gateSeconds = state.gateSeconds;
    reading.reference = state.measurements[measure::INPUT_REFERENCE];
    reading.signal = rangeRecord();
    reading.correction = state.correction;
    reading.offsetHz = state.offsetHz;
    reading.shownHz = shownHz;
    // Fit mode alone is not enough: when no fit was possible, jointGate below is true while this
    // stays false.
    reading.shownFitted = state.reading == counter::READING_FIT && reading.signal.fitted;
    reading.jointGate = state.reading == counter::READING_FIT;
    reading.flags = lastPassFlags(shownHz, calibrationProtected);
    readinglog::labelPassReading(reading, platform::bus().clockNs());
    return reading;
}

void logPass(std::uint32_t pass, double shownHz, bool calibrationProtected)
{
    // Tested before passReading is called, so a run without recording skips the gathering.
    if (!readinglog::passesRecorded()) return;
    readinglog::recordPass(passReading(pass, shownHz, calibrationProtected));
}

}  // namespace ui
