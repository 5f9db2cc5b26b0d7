/*
 * Carries the noise of one timed point through to the scatter of a fitted slope or line, with
 * formulas that keep no state.
 */
#include "bench/fit_theory.h"

#include <cmath>

namespace bench {

double pollVariance(double tickSeconds, double accessSeconds, double jitterSeconds)
{
    // An error spread evenly over a width w has variance w^2 / 12, hence the shared divisor.
    return (tickSeconds * tickSeconds + accessSeconds * accessSeconds) / 12 + 1.5 * jitterSeconds * jitterSeconds;
}

double slopeSumOfSquares(double polls, double pollSpan, double edgePeriods)
{
    return polls * (pollSpan * pollSpan - 1) / 12 + edgePeriods * edgePeriods / 2;
}

EdgeFloor edgeFloor(double pointVariance, double edgeHz, double gateSeconds)
{
    const double periods = edgeHz * gateSeconds;
    // Negated so that a NaN is caught too; from two periods on, the sum of squares below is above
    // zero.
    if (!(periods >= 2)) return {INFINITY, INFINITY};
    const double period = 1 / edgeHz;
    auto sigma = [&](double pointsPerPeriod) {
        return std::sqrt(pointVariance / slopeSumOfSquares(pointsPerPeriod * periods, periods, 0)) / period;
    };
    return {sigma(1), sigma(2)};
}

double combinedVariance(const std::vector<CombinedPoint>& points)
{
    double weight = 0, meanX = 0;
    for (const CombinedPoint& p : points) {
        weight += p.weight;
        meanX += p.weight * p.seconds;
    }
    if (!(weight > 0)) return 0;
    meanX /= weight;
    double xx = 0;
    for (const CombinedPoint& p : points) xx += p.weight * (p.seconds - meanX) * (p.seconds - meanX);
    // The line at 0 is sum c_i y_i with c_i = w_i / W - meanX w_i (x_i - meanX) / Sxx; one point or
    // points at one time give the weighted mean.
    double variance = 0;
    for (const CombinedPoint& p : points) {
        double c = p.weight / weight;
        // Equal weights at 1 s and 3 s give meanX 2, xx 2 and c of 1.5 and -0.5: reading at 0
        // extrapolates, so two variances v become 2.5 v.
        if (xx > 0) c -= meanX * p.weight * (p.seconds - meanX) / xx;
        variance += c * c * p.variance;
    }
    return variance;
}

}  // namespace bench
