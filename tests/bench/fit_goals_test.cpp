// The verdicts on fit mode's precision goals: each goal fails on its own
// figure just past its limit, and a run without readings meets none.
#include "bench/fit_goals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The figures go in as two summaries, fixed cases for calibration and coverage, random frequencies
// for the 99th percentile and the worst case; the four flags are the verdicts expected.
struct GoalCase {
    const char* name;
    bench::FitSummary fixed;
    bench::HardCaseFigures random;
    bool calibration, coverage, p99, worst;
};

// Sets just the three figures these goals are judged on; the rest of the summary keeps its
// defaults.
bench::FitSummary fixedFigures(double low, double high, double coverage)
{
    bench::FitSummary s;
    s.uncertaintyLow = low;
    s.uncertaintyHigh = high;
    s.coverageMin = coverage;
    return s;
}

bench::HardCaseFigures randomFigures(double p99, double worst)
{
    bench::HardCaseFigures f;
    f.p99 = p99;
    f.worst = worst;
    return f;
}

class FitGoals : public ::testing::TestWithParam<GoalCase> {};

TEST_P(FitGoals, JudgesEachGoalByItsFigure)
{
    const GoalCase& c = GetParam();
    const bench::FitGoalVerdicts v = bench::judgeFitGoals(c.fixed, c.random);
    EXPECT_EQ(v.calibration, c.calibration);
    EXPECT_EQ(v.coverage, c.coverage);
    EXPECT_EQ(v.p99, c.p99);
    EXPECT_EQ(v.worst, c.worst);
    // The overall verdict must be the conjunction of the four, and the printed lines must agree
    // with it: NOT MET appears exactly when some goal fails.
    EXPECT_EQ(v.all(), c.calibration && c.coverage && c.p99 && c.worst);
    const std::string lines = bench::fitGoalLines(c.fixed, c.random);
    EXPECT_EQ(lines.find("NOT MET") == std::string::npos, v.all()) << lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitGoals,
    ::testing::Values(
        GoalCase{"all_met_at_the_limits", fixedFigures(0.8, 1.25, 0.93), randomFigures(1.5, 3.0), true, true, true, true},
        GoalCase{"calibration_too_low", fixedFigures(0.79, 1.0, 0.95), randomFigures(1.2, 2.0), false, true, true, true},
        GoalCase{"calibration_too_high", fixedFigures(0.9, 1.26, 0.95), randomFigures(1.2, 2.0), false, true, true, true},
        GoalCase{"coverage_too_low", fixedFigures(0.9, 1.1, 0.929), randomFigures(1.2, 2.0), true, false, true, true},
        GoalCase{"p99_too_high", fixedFigures(0.9, 1.1, 0.95), randomFigures(1.51, 2.0), true, true, false, true},
        GoalCase{"worst_too_high", fixedFigures(0.9, 1.1, 0.95), randomFigures(1.2, 3.01), true, true, true, false},
        // As the summaries are left with no reading at all.
        GoalCase{"no_readings", fixedFigures(INFINITY, 0, INFINITY), randomFigures(0, 0), false, false, false, false},
        GoalCase{"figures_not_numbers", fixedFigures(NAN, NAN, NAN), randomFigures(NAN, NAN), false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
