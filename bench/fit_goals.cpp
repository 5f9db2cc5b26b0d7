#include "bench/fit_goals.h"

#include <cstdio>

#include "bench/report_text.h"

namespace bench {

// Written so that a figure that is not a number, or the empty range a
// summary without readings is left with (low infinite, high 0), misses its goal.
FitGoalVerdicts judgeFitGoals(const FitSummary& fixed, const HardCaseFigures& random)
{
    FitGoalVerdicts v;
    v.calibration = fixed.uncertaintyLow >= GOAL_UNCERTAINTY_LOW && fixed.uncertaintyLow <= fixed.uncertaintyHigh &&
                    fixed.uncertaintyHigh <= GOAL_UNCERTAINTY_HIGH;
    v.coverage = fixed.coverageMin >= GOAL_COVERAGE_MIN && fixed.coverageMin <= 1.0;
    v.p99 = random.p99 > 0 && random.p99 <= GOAL_TO_THEORY_P99;
    v.worst = random.worst > 0 && random.worst <= GOAL_TO_THEORY_MAX;
    return v;
}

std::string fitGoalLines(const FitSummary& fixed, const HardCaseFigures& random)
{
    const FitGoalVerdicts v = judgeFitGoals(fixed, random);
    std::string text = formatLine("goal-uncertainty-calibration-%g-%g: %s (%.3f-%.3f)\n", GOAL_UNCERTAINTY_LOW,
                              GOAL_UNCERTAINTY_HIGH, verdict(v.calibration), fixed.uncertaintyLow, fixed.uncertaintyHigh);
    text += formatLine("goal-coverage-2sigma-min-%g: %s (%.3f)\n", GOAL_COVERAGE_MIN, verdict(v.coverage), fixed.coverageMin);
    text += formatLine("goal-fit-worst-to-theory-p99-%g: %s (%.3f)\n", GOAL_TO_THEORY_P99, verdict(v.p99), random.p99);
    text += formatLine("goal-fit-worst-to-theory-max-%g: %s (%.3f)\n", GOAL_TO_THEORY_MAX, verdict(v.worst), random.worst);
    return text;
}

}  // namespace bench
