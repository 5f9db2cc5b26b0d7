#include "measure/line_fit.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

// Full blocks merge in pairs into the first half; the block length doubles.
void mergeBlockPairs(LineFit& fit)
{
    for (std::uint32_t j = 0; j < FIT_BLOCKS / 2; ++j) {
        const FitBlock& a = fit.blocks[2 * j];
        const FitBlock& b = fit.blocks[2 * j + 1];
        fit.blocks[j] = {a.points + b.points, a.sumPeriods + b.sumPeriods, a.sumTicks + b.sumTicks};
    }
    std::fill(fit.blocks.begin() + FIT_BLOCKS / 2, fit.blocks.end(), FitBlock{});
    ++fit.blockShift;
}

}  // namespace

void addFitPoint(LineFit& fit, std::uint32_t periods, std::uint32_t ticks) { addFitPointLess(fit, periods, ticks, 0); }

std::uint64_t fitSubTicks(std::uint32_t ticks, std::uint64_t less)
{
    const std::uint64_t whole = static_cast<std::uint64_t>(ticks) << FIT_SUB_TICK_BITS;
    return whole - std::min(less, whole);
}

void addFitPointLess(LineFit& fit, std::uint32_t periods, std::uint32_t ticks, std::uint64_t less)
{
    const std::uint64_t subTicks = fitSubTicks(ticks, less);
    if ((fit.points >> fit.blockShift) == FIT_BLOCKS) mergeBlockPairs(fit);
    FitBlock& block = fit.blocks[fit.points >> fit.blockShift];
    ++block.points;
    block.sumPeriods += periods;
    block.sumTicks += subTicks;
    ++fit.points;
    fit.sumPeriods += periods;
    fit.sumTicks += subTicks;
    fit.sumPeriodsSquared += platform::u128{static_cast<std::uint64_t>(periods) * periods};
    fit.sumProducts += platform::u128{periods} * platform::u128{subTicks};
    fit.sumTicksSquared += platform::u128{subTicks} * platform::u128{subTicks};
}

namespace {

using platform::u128;

constexpr long double SUB_TICKS = FIT_SUB_TICKS_PER_TICK;

// The centred sums of the points, e.g. nt = sum (n - mean n)(t - mean t).
struct Centred {
    long double nn = 0, nt = 0, tt = 0;
    long double edgesNn = 0;  // the edges' part of nn
    long double fallsNn = 0;  // the falls' polls' part of nn
};

// A centred sum from its raw sums: k times it is exact, k S(xy) = k sum(xy) - sum(x) sum(y),
// and may be negative.
long double centred(const LineFit& f, u128 sumXY, std::uint64_t sumX, std::uint64_t sumY)
{
    const u128 whole = static_cast<u128>(f.points) * sumXY;
    const u128 means = static_cast<u128>(sumX) * sumY;
    const long double scaled =
        whole >= means ? static_cast<long double>(whole - means) : -static_cast<long double>(means - whole);
    return scaled / f.points;
}

Centred centredPolls(const LineFit& f)
{
    const std::uint64_t n = f.sumPeriods, t = f.sumTicks;
    Centred c;
    c.nn = centred(f, f.sumPeriodsSquared, n, n);
    c.nt = centred(f, f.sumProducts, n, t);
    c.tt = centred(f, f.sumTicksSquared, t, t);
    return c;
}

// The polls, and the two edges centred on their own mean: S(nn) = N^2 / 2,
// S(nt) = N (T + 1) / 2, S(tt) = (T + 1)^2 / 2.
Centred centredPoints(const LineFit& f, std::uint32_t periods, std::uint32_t stopTicks)
{
    Centred c = centredPolls(f);
    const long double edgeN = periods, edgeT = (stopTicks + 1.0L) * SUB_TICKS;
    c.edgesNn = edgeN * edgeN / 2;
    c.nn += c.edgesNn;
    c.nt += edgeN * edgeT / 2;
    c.tt += edgeT * edgeT / 2;
    return c;
}

// Weight, in blocks, of the noise a poll is expected to have.
constexpr long double PRIOR_BLOCKS = 3;
// Parameters the polls' residuals lose: the slope and their intercept.
constexpr long double POLL_PARAMETERS = 2;
// Fewer blocks than this say too little about their neighbours' likeness.
constexpr std::uint32_t MIN_CORRELATED_BLOCKS = 16;
// Beyond this the blocks' likeness is a drift through the whole gate.
constexpr long double MAX_BLOCK_CORRELATION = 0.97L;
// Neighbours this alike: an error that drifts once through the gate.
constexpr long double DRIFT_LIKENESS = 0.3L;
// Such an error, drifting across its range and jumping back once, moves the
// slope by about this much of its rms over the polls' span (the regression
// of a single jump, its rms over where it falls).
constexpr long double DRIFT_SLOPE_FACTOR = 3.8L;

// A block's residual sum over the root of its polls: white noise of
// variance v gives each such value the variance v.
long double scaledResidual(const FitBlock& b, long double intercept, long double slope)
{
    const long double sum = static_cast<long double>(b.sumTicks) - intercept * b.points -
                            slope * static_cast<long double>(b.sumPeriods);
    return sum / std::sqrt(static_cast<long double>(b.points));
}

// What the blocks' residual sums show of the polls' errors.
struct BlockScatter {
    long double variance = 0;  // per poll, as it acts on the slope
    long double slow = 0;      // the variance of a part that drifts through the whole gate
};

// The scatter of the blocks' residual sums (which grows with every
// correlation within a block), times (1 + r) / (1 - r) for the likeness r of
// neighbouring blocks. Where neighbours are nearly alike, the error drifts
// through the whole gate and the blocks' means show its size.
BlockScatter blockScatter(const LineFit& f, long double slope, long double expected)
{
    const long double intercept =
        (static_cast<long double>(f.sumTicks) - slope * static_cast<long double>(f.sumPeriods)) / f.points;
    long double squares = 0, products = 0, previous = 0, meanSquares = 0;
    std::uint32_t used = 0;
    for (const FitBlock& block : f.blocks) {
        if (block.points == 0) break;
        const long double r = scaledResidual(block, intercept, slope);
        squares += r * r;
        products += r * previous;
        meanSquares += r * r / block.points;
        previous = r;
        ++used;
    }
    BlockScatter scatter;
    scatter.variance = (squares + PRIOR_BLOCKS * expected) / (used - POLL_PARAMETERS + PRIOR_BLOCKS);
    if (used < MIN_CORRELATED_BLOCKS || !(squares > 0)) return scatter;
    const long double likeness = std::clamp(products / squares, 0.0L, MAX_BLOCK_CORRELATION);
    if (likeness > DRIFT_LIKENESS)
        scatter.slow = std::max(0.0L, meanSquares / used - scatter.variance * used / f.points);
    scatter.variance *= (1 + likeness) / (1 - likeness);
    return scatter;
}

// How far a group of polls with its own intercept moves the common slope:
// its centred nn times the variance of its points, and the slope's error
// from an error drifting through the gate, over the gate.
struct GroupSpread {
    long double spread = 0, drift = 0;
};

GroupSpread groupSpread(const LineFit& polls, long double nn, long double slope, long double expected)
{
    const BlockScatter scatter = blockScatter(polls, slope, expected);
    return {nn * scatter.variance, DRIFT_SLOPE_FACTOR * std::sqrt(scatter.slow) / polls.points};
}

// The common slope of the centred points and its standard error; `falls`,
// when given, the polls at the falling edges, a group of their own. Each
// group's drift counts by its share of the polls' nn. The sums are in
// sub-ticks, and so `ticksPerAccess` and the noise expected.
std::optional<FittedSlope> slopeWithError(const LineFit& polls, const LineFit* falls, const Centred& c,
                                          long double ticksPerAccess)
{
    if (!(c.nn > 0) || !(c.nt > 0)) return std::nullopt;
    const long double slope = c.nt / c.nn;
    const long double subTicksPerAccess = ticksPerAccess * SUB_TICKS;
    const long double expected = (SUB_TICKS * SUB_TICKS + subTicksPerAccess * subTicksPerAccess) / 12;
    const long double pollsNn = c.nn - c.edgesNn - c.fallsNn;
    const GroupSpread rises = groupSpread(polls, pollsNn, slope, expected);
    long double spread = rises.spread + c.edgesNn * expected;
    long double drift = rises.drift;
    if (falls != nullptr) {
        const GroupSpread fell = groupSpread(*falls, c.fallsNn, slope, expected);
        const long double share = pollsNn + c.fallsNn;
        spread += fell.spread;
        drift = std::hypot(rises.drift * pollsNn / share, fell.drift * c.fallsNn / share);
    }
    return FittedSlope{slope / SUB_TICKS, std::sqrt(spread / (c.nn * c.nn) + drift * drift) / SUB_TICKS};
}

}  // namespace

std::optional<FittedSlope> fitSlope(const LineFit& polls, std::uint32_t periods, std::uint32_t stopTicks,
                                    long double ticksPerAccess)
{
    if (polls.points < MIN_FIT_POINTS || periods == 0) return std::nullopt;
    return slopeWithError(polls, nullptr, centredPoints(polls, periods, stopTicks), ticksPerAccess);
}

std::optional<FittedSlope> fitSlopeWithFalls(const LineFit& polls, const LineFit& falls, std::uint32_t periods,
                                             std::uint32_t stopTicks, long double ticksPerAccess)
{
    if (falls.points < MIN_FALL_POINTS) return fitSlope(polls, periods, stopTicks, ticksPerAccess);
    if (polls.points < MIN_FIT_POINTS) return fitSlope(falls, periods, stopTicks, ticksPerAccess);
    if (periods == 0) return std::nullopt;
    Centred c = centredPoints(polls, periods, stopTicks);
    const Centred fell = centredPolls(falls);
    c.fallsNn = fell.nn;
    c.nn += fell.nn;
    c.nt += fell.nt;
    c.tt += fell.tt;
    return slopeWithError(polls, &falls, c, ticksPerAccess);
}

std::optional<FittedSlope> fitPollSlope(const LineFit& polls, long double ticksPerAccess)
{
    if (polls.points < MIN_FIT_POINTS) return std::nullopt;
    return slopeWithError(polls, nullptr, centredPolls(polls), ticksPerAccess);
}

std::optional<PollLine> pollLine(const LineFit& polls)
{
    if (polls.points < 2) return std::nullopt;
    const long double nn = centred(polls, polls.sumPeriodsSquared, polls.sumPeriods, polls.sumPeriods);
    if (!(nn > 0)) return std::nullopt;
    return PollLine{centred(polls, polls.sumProducts, polls.sumPeriods, polls.sumTicks) / nn, nn};
}

std::optional<long double> pollScatter(const LineFit& polls)
{
    if (polls.points < MIN_FIT_POINTS) return std::nullopt;
    const Centred c = centredPolls(polls);
    if (!(c.nn > 0)) return std::nullopt;
    const long double residual = c.tt - c.nt * c.nt / c.nn;
    return std::sqrt(std::max(residual, 0.0L) / (polls.points - POLL_PARAMETERS));
}

}  // namespace measure
