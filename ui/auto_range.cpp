/*
 * Picks the range for the next pass, either from a fresh look at the inputs or from the record the
 * last pass left in counter::state, and stores it in state.rangeIndex. It has to run before that
 * pass is measured, because the record it reads is the one under the range still in use.
 */
#include "ui/auto_range.h"

#include <cstddef>

#include "measure/input_look.h"
#include "measure/pass_verdict.h"
#include "measure/range_bands.h"
#include "platform/bus.h"
#include "state/counter_state.h"

namespace ui {

namespace {

using counter::state;

constexpr unsigned SIGNAL_OUTSIDE_RANGE =
    measure::FLAG_NO_SIGNAL | measure::FLAG_STOPPED | measure::FLAG_UNDER_RANGE | measure::FLAG_OVER_RANGE;
constexpr unsigned NOTHING_TO_FOLLOW = measure::FLAG_INTERRUPTED | measure::FLAG_NO_TIMER;

// The signal's own reading of the last pass, before the offset.
double lastReadingHz()
{
    const counter::MeasurementRecord& signal = state.measurements[static_cast<std::size_t>(state.rangeIndex)];
    return state.reading == counter::READING_FIT ? signal.fittedHz : signal.classicHz;
}

}  // namespace

bool followSignal(bool firstPass, unsigned lastFlags)
{
    const std::int16_t before = state.rangeIndex;
    // These flags are tested first, so a pass marked both stopped and interrupted still looks at
    // the inputs.
    if (firstPass || (lastFlags & SIGNAL_OUTSIDE_RANGE) != 0) {
        const measure::InputLook look = measure::lookAtInputs(platform::bus(), state.statusPort);
        state.rangeIndex = measure::rangeAfterLook(measure::lookedHz(look), before, firstPass ? 0u : lastFlags);
    } else if ((lastFlags & NOTHING_TO_FOLLOW) == 0) {
        state.rangeIndex = measure::rangeFor(lastReadingHz(), before);
    }
    return state.rangeIndex != before;
}

}  // namespace ui
