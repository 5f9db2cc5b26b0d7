#include "bench/fit_theory.h"

#include <algorithm>

namespace bench {

double pollVariance(double tickSeconds, double accessSeconds, double jitterSeconds)
{
    return (tickSeconds * tickSeconds + accessSeconds * accessSeconds) / 12 + 1.5 * jitterSeconds * jitterSeconds;
}

double slopeSumOfSquares(double polls, double pollSpan, double edgePeriods)
{
    return polls * (pollSpan * pollSpan - 1) / 12 + edgePeriods * edgePeriods / 2;
}

namespace {

// Both inputs' polls for a window `w`: the two loss equations solved together.
JointPolls pollsForWindow(double signalEdges, double referenceEdges, double w, double spanSeconds)
{
    const double a = signalEdges * w / spanSeconds;
    const double b = referenceEdges * w / spanSeconds;
    const double det = 1 - a * b;
    return {std::max(0.0, (signalEdges - a * referenceEdges) / det), std::max(0.0, (referenceEdges - b * signalEdges) / det)};
}

double pollsOf(const JointPolls& k, double spanSeconds, double accessSeconds)
{
    return k.signal + k.reference - k.signal * k.reference * accessSeconds / spanSeconds;
}

}  // namespace

JointPolls estimateJointPolls(double signalEdges, double referenceEdges, double polls, double spanSeconds,
                              double accessSeconds)
{
    if (!(spanSeconds > 0)) return {signalEdges, referenceEdges};
    // The window is taken as at most half the faster input's period. A longer one (the pause after the read
    // that follows a poll lengthens it to about 5.5 accesses) meets a period of 9 to 11 accesses: there each
    // poll of the slower input costs the faster one the edge it would have polled next, one for one, which the
    // independent losses above do not describe. The cap gives a split near that one: at 100 kHz undivided
    // (all polls 10985, signal periods 10985) it estimates 548 of the reference's 1068 edges polled, where the
    // window leaves about 45 %, and the signal 10711.
    double low = 0, high = spanSeconds / std::max(signalEdges, referenceEdges) / 2;
    if (pollsOf(pollsForWindow(signalEdges, referenceEdges, low, spanSeconds), spanSeconds, accessSeconds) <= polls)
        return pollsForWindow(signalEdges, referenceEdges, low, spanSeconds);
    for (int step = 0; step < 60; ++step) {
        const double mid = (low + high) / 2;
        const double at = pollsOf(pollsForWindow(signalEdges, referenceEdges, mid, spanSeconds), spanSeconds, accessSeconds);
        (at > polls ? low : high) = mid;
    }
    return pollsForWindow(signalEdges, referenceEdges, (low + high) / 2, spanSeconds);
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
        if (xx > 0) c -= meanX * p.weight * (p.seconds - meanX) / xx;
        variance += c * c * p.variance;
    }
    return variance;
}

}  // namespace bench
