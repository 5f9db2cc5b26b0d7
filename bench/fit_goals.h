// The goals fit mode's reading (the joint gates) is held to besides its
// precision: a stated uncertainty that is honest in every fixed case, and no
// frequency, drawn at random, whose error strays far from the theory's, at
// any gate time with exact or jittered port timing.
#pragma once

#include <string>

#include "bench/accuracy_report.h"

namespace bench {

inline constexpr double GOAL_UNCERTAINTY_LOW = 0.8;   // rms of error / stated uncertainty, every case
inline constexpr double GOAL_UNCERTAINTY_HIGH = 1.25;
inline constexpr double GOAL_COVERAGE_MIN = 0.93;     // of the errors within two stated uncertainties, each range and gate time
inline constexpr double GOAL_TO_THEORY_P99 = 1.5;     // error / theory at random frequencies, every group
inline constexpr double GOAL_TO_THEORY_MAX = 3.0;

struct FitGoalVerdicts {
    bool calibration = false;
    bool coverage = false;
    bool p99 = false;
    bool worst = false;
    bool all() const { return calibration && coverage && p99 && worst; }
};

// `fixed`: the joint gates over the fixed cases; `random`: over the random
// frequencies, the largest 99th percentile and worst case of any group.
FitGoalVerdicts judgeFitGoals(const FitSummary& fixed, const HardCaseFigures& random);

// One "goal-...: met" or "NOT MET" line per goal, with the figure judged.
std::string fitGoalLines(const FitSummary& fixed, const HardCaseFigures& random);

}  // namespace bench
