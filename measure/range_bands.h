// The frequency band of each range, as the range panel names it, and the
// choice of range for a signal: what the automatic range (--range=auto)
// follows. The bands overlap tenfold, and a range is left only once the
// signal is beyond its own band, so that a signal near a band's edge does
// not switch ranges pass after pass.
#pragma once

#include <cstdint>

#include "state/input_count.h"

namespace measure {

struct RangeBand {
    double lowHz;
    double highHz;
};

// 20 Hz - 20 kHz, 2 kHz - 1 MHz, 100 kHz - 80 MHz, by range index.
inline constexpr RangeBand RANGE_BANDS[counter::RANGE_COUNT] = {{20.0, 20e3}, {2e3, 1e6}, {100e3, 80e6}};

// The range for a signal of `hz` while `current` is in use: `current` while
// its band holds hz, else the range nearest it whose band does; below every
// band the lowest range, above every band the highest.
std::int16_t rangeFor(double hz, std::int16_t current);

// The range after a look that gave `lookedHz`, taken because the pass on
// `current` found the signal outside it (`lastFlags`, measure::PassFlag
// bits; 0 for the first look of a run): the range for lookedHz, but at least
// one higher after an over-range pass and one lower after an under-range
// one, so that a look a little off cannot keep the signal on a range that
// cannot measure it.
std::int16_t rangeAfterLook(double lookedHz, std::int16_t current, unsigned lastFlags);

}  // namespace measure
