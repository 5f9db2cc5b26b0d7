// The joint gates' figures in the accuracy Monte Carlo's report: their gain
// over the fitted reading, the readings per minute, and the precision goals
// they are checked against (their stated uncertainty's: bench/fit_goals.h).
#pragma once

#include <string>
#include <vector>

#include "bench/accuracy_sweep.h"

namespace bench {

// The goals at a 1 s gate.
inline constexpr double GOAL_PAL_1S_PPM = 0.005;      // 4.433619 MHz
inline constexpr double GOAL_100KHZ_1S_PPM = 0.005;
inline constexpr double GOAL_READINGS_PER_MINUTE = 1.9;  // against the fit mode's calibrated passes
inline constexpr double GOAL_EXCESS_SIGMA = 3.0;  // no case worse than the fitted reading by more than this

struct JointSummary {
    bool ran = false;                 // some case ran the joint gates
    double pal1sRms = 0, fitted1sRms = 0;  // 4.433619 MHz at 1 s: the joint and the fitted reading's rms
    double khz100Rms = 0;             // 100 kHz at 1 s, the joint reading's rms
    double readingsPerMinute = 0;     // joint readings per simulated minute over the fit mode's, smallest at 1 s
    double readingsPerMinuteHz = 0;   // where
    double jointPerMinute = 0, fittedPerMinute = 0;  // there
    double worstToFitted = 0;         // the largest joint rms / fitted rms of any case
    const AccuracyResult* worstCase = nullptr;
    // The largest (joint rms / fitted rms - 1) over that ratio's sampling
    // scatter (each rms of n readings scatters by 1 / sqrt(2n) of itself):
    // "as good as" can only be judged as "not worse beyond the noise".
    double worstExcessSigma = 0;
    const AccuracyResult* worstExcessCase = nullptr;
};

JointSummary summariseJoint(const std::vector<AccuracyResult>& results);
std::string jointLines(const JointSummary& summary);  // "name: value" lines, the goals' verdicts last
bool jointGoalsMet(const JointSummary& summary);

}  // namespace bench
