// The least-squares line through the timer polls of a measurement: elapsed
// ticks against periods counted. The sums are kept online in exact integers
// so that adding a point costs a few integer operations and no allocation.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/uint128.h"

namespace measure {

struct LineFit {
    std::uint32_t points = 0;          // polls added
    std::uint64_t sumPeriods = 0;      // sum of n
    std::uint64_t sumTicks = 0;        // sum of t
    platform::u128 sumPeriodsSquared = 0;  // sum of n * n
    platform::u128 sumProducts = 0;        // sum of n * t
};

// A fit with fewer polls than this says nothing beyond the start and stop edges.
inline constexpr std::uint32_t MIN_FIT_POINTS = 3;

// One poll: `periods` counted so far, `ticks` elapsed at the poll.
inline void addFitPoint(LineFit& fit, std::uint32_t periods, std::uint32_t ticks)
{
    ++fit.points;
    fit.sumPeriods += periods;
    fit.sumTicks += ticks;
    fit.sumPeriodsSquared += static_cast<std::uint64_t>(periods) * periods;
    fit.sumProducts += static_cast<std::uint64_t>(periods) * ticks;
}

// Ticks per period: the common slope of the polls and of the start and stop
// edges, (0, -1) and (periods, stopTicks). The polls fall in the input's high
// phase and the edges on falling edges, so each group keeps its own
// intercept and only the slope is shared. The start sits at -1 because the
// timer's first clock after the gate opens reloads the count instead of
// counting: every later reading is one tick short of the time since the
// start, on average. Nothing when the polls are too few.
std::optional<long double> fittedTicksPerPeriod(const LineFit& polls, std::uint32_t periods, std::uint32_t stopTicks);

}  // namespace measure
