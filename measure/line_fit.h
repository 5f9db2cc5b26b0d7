// The least-squares line through the timer polls of a measurement: elapsed
// ticks against periods counted. The sums are kept online in exact integers
// so that adding a point costs a few integer operations and no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/numbers/uint128.h"

namespace measure {

// The fit keeps ticks in units of 1/2^FIT_SUB_TICK_BITS tick, so that a
// poll may carry a known part of a tick to take out. A power of two: a fit
// of whole ticks gives the same slope, to the last bit, as one kept in
// ticks, since scaling by it is exact.
inline constexpr unsigned FIT_SUB_TICK_BITS = 8;
inline constexpr std::uint64_t FIT_SUB_TICKS_PER_TICK = std::uint64_t{1} << FIT_SUB_TICK_BITS;

// The polls of one stretch of the gate: the block sums that show how far
// the polls' errors are correlated beyond a single poll.
struct FitBlock {
    std::uint32_t points = 0;
    std::uint64_t sumPeriods = 0;
    std::uint64_t sumTicks = 0;  // in sub-ticks
};

// The gate's polls fall into at most this many blocks of equal length (a
// power of two polls); when they are full, neighbours merge and the length
// doubles, so a gate of 128 polls or more always has 65 to 128 blocks.
inline constexpr std::uint32_t FIT_BLOCKS = 128;

struct LineFit {
    std::uint32_t points = 0;                 // polls added
    std::uint64_t sumPeriods = 0;             // sum of n
    std::uint64_t sumTicks = 0;               // sum of t, t in sub-ticks
    platform::u128 sumPeriodsSquared = 0;     // sum of n * n
    platform::u128 sumProducts = 0;           // sum of n * t
    platform::u128 sumTicksSquared = 0;       // sum of t * t
    std::uint32_t blockShift = 0;             // log2 of the polls per block
    std::array<FitBlock, FIT_BLOCKS> blocks{};
};

// A fit with fewer polls than this says nothing beyond the start and stop edges.
inline constexpr std::uint32_t MIN_FIT_POINTS = 3;

// `ticks` in the fit's sub-ticks, less `subTicksLess` (at most all of them).
std::uint64_t fitSubTicks(std::uint32_t ticks, std::uint64_t subTicksLess);

// One poll: `periods` counted so far, `ticks` elapsed at its latch. A poll
// follows the last by one period or more.
void addFitPoint(LineFit& fit, std::uint32_t periods, std::uint32_t ticks);

// One poll whose `ticks` are `subTicksLess` sub-ticks more than the ticks to
// fit, e.g. a known wait before its latch; at most `ticks` whole.
void addFitPointLess(LineFit& fit, std::uint32_t periods, std::uint32_t ticks, std::uint64_t subTicksLess);

struct FittedSlope {
    long double ticksPerPeriod = 0;  // the slope
    long double standardError = 0;   // its standard uncertainty, ticks per period
};

// Ticks per period: the common slope of the polls and of the start and stop
// edges, (0, -1) and (periods, stopTicks). The polls fall in the input's high
// phase and the edges on falling edges, so each group keeps its own
// intercept and only the slope is shared. The start sits at -1 because the
// timer's first clock after the gate opens reloads the count instead of
// counting: every later reading is one tick short of the time since the
// start, on average.
// The standard error comes from the residuals of the polls' blocks, which
// carry what successive polls' errors share. `ticksPerAccess`, the
// stretch's mean port access in ticks, gives the noise a point is expected
// to have (a tick's and an access's quantisation), which steadies the
// estimate when the polls are few. Nothing when the polls are too few.
std::optional<FittedSlope> fitSlope(const LineFit& polls, std::uint32_t periods, std::uint32_t stopTicks,
                                    long double ticksPerAccess);

// Fewer polls at falling edges than this say nothing of the slope beside
// their own intercept.
inline constexpr std::uint32_t MIN_FALL_POINTS = 2;

// The same with a second group of polls, `falls`, taken at the signal's
// falling edges between its start and its stop, with an intercept of its
// own (the high phase need not be half the period). Without enough of them,
// fitSlope's; with too few polls at rising edges (each left untimed for an
// edge of the other input close to it), fitSlope's of the falls alone.
std::optional<FittedSlope> fitSlopeWithFalls(const LineFit& polls, const LineFit& falls, std::uint32_t periods,
                                             std::uint32_t stopTicks, long double ticksPerAccess);

// The slope of the polls alone, for an input whose start and stop are no
// edges of its own (the reference counted beside the signal).
std::optional<FittedSlope> fitPollSlope(const LineFit& polls, long double ticksPerAccess);

// The least-squares line of the polls alone, without its error: what a
// loop needs to foresee the next poll. Nothing with fewer than two polls,
// or with all of them at one period.
struct PollLine {
    long double subTicksPerPeriod = 0;  // the slope
    long double centredPeriodsSquared = 0;  // sum (n - mean n)^2, how far the slope holds
};
std::optional<PollLine> pollLine(const LineFit& polls);

// The rms scatter of the polls about their least-squares line, in
// sub-ticks: what the reads' lateness, the ticks' quantisation and the
// edges' own jitter add to each. Nothing with fewer than MIN_FIT_POINTS
// polls or all of them at one period.
std::optional<long double> pollScatter(const LineFit& polls);

}  // namespace measure
