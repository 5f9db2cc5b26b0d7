#include "measure/line_fit.h"

#include <algorithm>
#include <cmath>

namespace measure {

void addFitPoint(LineFit& fit, std::uint32_t periods, std::uint32_t ticks)
{
    if (fit.points == 0) {
        fit.firstTicks = ticks;
    } else {
        const std::uint64_t step = ticks - fit.lastTicks;
        const std::uint64_t periodStep = periods - fit.lastPeriods;
        fit.sumStepsSquared += static_cast<platform::u128>(step * step);
        fit.sumPeriodStepsSquared += periodStep * periodStep;
        fit.sumStepProducts += static_cast<platform::u128>(step * periodStep);
    }
    fit.lastTicks = ticks;
    fit.lastPeriods = periods;
    ++fit.points;
    fit.sumPeriods += periods;
    fit.sumTicks += ticks;
    fit.sumPeriodsSquared += static_cast<std::uint64_t>(periods) * periods;
    fit.sumProducts += static_cast<std::uint64_t>(periods) * ticks;
    fit.sumTicksSquared += static_cast<std::uint64_t>(ticks) * ticks;
}

namespace {

using platform::u128;

// The centred sums of the points, e.g. nt = sum (n - mean n)(t - mean t).
struct Centred {
    long double nn = 0, nt = 0, tt = 0;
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
    return {centred(f, f.sumPeriodsSquared, n, n), centred(f, f.sumProducts, n, t), centred(f, f.sumTicksSquared, t, t)};
}

// The polls, and the two edges centred on their own mean: S(nn) = N^2 / 2,
// S(nt) = N (T + 1) / 2, S(tt) = (T + 1)^2 / 2.
Centred centredPoints(const LineFit& f, std::uint32_t periods, std::uint32_t stopTicks)
{
    Centred c = centredPolls(f);
    const long double edgeN = periods, edgeT = stopTicks + 1.0L;
    c.nn += edgeN * edgeN / 2;
    c.nt += edgeN * edgeT / 2;
    c.tt += edgeT * edgeT / 2;
    return c;
}

// Half the mean square of the polls' residuals' changes from one poll to
// the next: the variance of white noise, which changes as much as it scatters.
long double whiteVariance(const LineFit& f, long double slope)
{
    const long double steps = f.points - 1.0L;
    const long double sum = static_cast<long double>(f.sumStepsSquared) -
                            2 * slope * static_cast<long double>(f.sumStepProducts) +
                            static_cast<long double>(f.sumPeriodStepsSquared) * slope * slope;
    return std::max(0.0L, sum) / steps / 2;
}

// Weight, in points, of the noise a poll is expected to have.
constexpr long double PRIOR_POINTS = 3;
// A slow part of the residuals counts once it stands this many of its
// standard errors clear of nothing, as white noise would leave it.
constexpr long double SLOW_SIGNIFICANCE = 4;
// An error that drifts once across its range through the gate and jumps back
// moves the slope by about this much of its rms over the polls' span (the
// regression of a single jump, the rms over where it falls).
constexpr long double SLOW_SLOPE_FACTOR = 3.8L;
// Parameters: the slope and the two groups' intercepts.
constexpr long double PARAMETERS = 3;

// The slope and its standard error from the centred sums of `freedom`
// degrees of freedom.
std::optional<FittedSlope> slopeWithError(const LineFit& polls, const Centred& c, long double freedom,
                                          long double ticksPerAccess)
{
    if (!(c.nn > 0) || !(c.nt > 0) || !(freedom > 0)) return std::nullopt;
    const long double slope = c.nt / c.nn;
    const long double residual = std::max(0.0L, c.tt - slope * c.nt);

    const long double expected = (1 + ticksPerAccess * ticksPerAccess) / 12;
    const long double variance = (residual + PRIOR_POINTS * expected) / (freedom + PRIOR_POINTS);
    long double slopeVariance = variance / c.nn;
    // An error that drifts slowly scatters without changing from poll to
    // poll: the scatter beyond the white part is the slow part, which the fit
    // reads as slope and which its scatter alone does not show.
    const long double white = whiteVariance(polls, slope);
    const long double slow = residual / freedom - white;
    if (slow > SLOW_SIGNIFICANCE * variance / std::sqrt(static_cast<long double>(polls.points))) {
        const long double drift = SLOW_SLOPE_FACTOR * std::sqrt(slow) / polls.points;
        slopeVariance = white / c.nn + drift * drift;
    }
    return FittedSlope{slope, std::sqrt(slopeVariance)};
}

}  // namespace

std::optional<FittedSlope> fitSlope(const LineFit& polls, std::uint32_t periods, std::uint32_t stopTicks,
                                    long double ticksPerAccess)
{
    if (polls.points < MIN_FIT_POINTS || periods == 0) return std::nullopt;
    const long double freedom = polls.points + 2.0L - PARAMETERS;
    return slopeWithError(polls, centredPoints(polls, periods, stopTicks), freedom, ticksPerAccess);
}

std::optional<FittedSlope> fitPollSlope(const LineFit& polls, long double ticksPerAccess)
{
    if (polls.points < MIN_FIT_POINTS) return std::nullopt;
    // The polls alone: one intercept and the slope.
    return slopeWithError(polls, centredPolls(polls), polls.points - 2.0L, ticksPerAccess);
}

}  // namespace measure
