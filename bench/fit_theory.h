// The theory of a fitted reading's noise, shared by the calibrated pass's
// and the joint gates' sweeps. Every poll of the timer is a point whose time
// is off by the tick's quantisation, the wait from the edge to the read that
// saw it (0 to one access) and the read's own jitter; the slope through k
// such points spread over the periods, with or without the start and stop
// edges (each a point of the same noise), has the variance
//   sigma_e^2 / S,  S = sum (n - mean n)^2  (+ N^2 / 2 with the two edges),
// per period^2.
#pragma once

#include <vector>

namespace bench {

// sigma_e^2 of one poll, seconds^2: (tick^2 + access^2) / 12 + 3/2 jitter^2.
double pollVariance(double tickSeconds, double accessSeconds, double jitterSeconds);

// S for `polls` polls spread evenly over `pollSpan` consecutive period counts
// (polls (pollSpan^2 - 1) / 12; (k^3 - k) / 12 when every count has its
// poll), plus `edgePeriods`^2 / 2 for a start and stop edge that far apart
// (0: the fit has no edges).
double slopeSumOfSquares(double polls, double pollSpan, double edgePeriods);

// The limit of a fitted reading on an input whose edges come at `edgeHz`,
// in a gate of `gateSeconds`: every rising edge timed, and every rising and
// falling edge (each group with an intercept of its own), each a point of
// `pointVariance`, with the reference averaged away. N points spread evenly
// over T give about sigma_e sqrt(12) / (T sqrt(N)). Relative standard
// deviations; infinite where the gate holds fewer than two edges.
struct EdgeFloor {
    double rise = 0;  // every rising edge
    double both = 0;  // every rising and falling edge
};
EdgeFloor edgeFloor(double pointVariance, double edgeHz, double gateSeconds);

// One gate's reference in the combined line of the run's last gates.
struct CombinedPoint {
    double seconds = 0;   // its time, from the gate read
    double weight = 0;    // the weight the line gave it: 1 / its stated variance
    double variance = 0;  // its theoretical variance, relative^2
};

// The theoretical variance of the weighted straight line through `points`
// read at time 0 (the line's weights applied to the points' own variances).
double combinedVariance(const std::vector<CombinedPoint>& points);

}  // namespace bench
