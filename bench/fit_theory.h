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

// The polls of each input in one joint gate. Each rising edge of either
// input is polled unless the read that saw it directly follows a poll: so
// each input loses the edges that come within the window w after the other
// input's polls (an input's own periods are longer than the window), and a
// read that sees both rise polls once for both:
//   k_s = N_s (1 - w k_r / T),  k_r = N_r (1 - w k_s / T),
//   polls = k_s + k_r - k_s k_r access / T.
// w is found from the gate's count of polls, so a bus whose polls take
// longer than three accesses is followed too.
struct JointPolls {
    double signal = 0;
    double reference = 0;
};
JointPolls estimateJointPolls(double signalEdges, double referenceEdges, double polls, double spanSeconds,
                              double accessSeconds);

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
