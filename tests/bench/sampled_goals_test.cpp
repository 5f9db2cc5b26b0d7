// The goals judged on sampled figures: a joint reading is "as good as" the
// fitted one unless it is worse beyond the two rms' sampling scatter, and
// the coverage goal holds a range and gate time's cases together, whose
// lowest single case may lie below it by chance; the 99th percentile of a
// group of fewer than 100 frequencies is not its worst case.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/accuracy_report.h"
#include "bench/joint_report.h"

namespace {

bench::AccuracyResult jointCase(int range, int gate, double jointRms, int jointReadings, double fittedRms,
                                int fittedTrials)
{
    bench::AccuracyResult r;
    r.which = {range, 1000.0 * (range + 1) + gate, gate, fittedTrials};
    r.gateSeconds = 0.1 * (gate + 1);
    r.fittedRmsPpm = fittedRms;
    r.fittedTrials = fittedTrials;
    r.joint.readings = r.joint.fittedReadings = jointReadings;
    r.joint.rmsPpm = jointRms;
    return r;
}

struct ExcessCase {
    const char* name;
    double jointRms;
    int jointReadings;
    double fittedRms;
    int fittedTrials;
    bool met;
};

class AsGoodAsFitted : public ::testing::TestWithParam<ExcessCase> {};

TEST_P(AsGoodAsFitted, IsJudgedAgainstTheRatiosScatter)
{
    const ExcessCase& c = GetParam();
    const std::vector<bench::AccuracyResult> results{jointCase(0, 0, 0.5, 200, 1.0, 200),
                                                     jointCase(0, 1, c.jointRms, c.jointReadings, c.fittedRms, c.fittedTrials)};
    const bench::JointSummary s = bench::summariseJoint(results);
    EXPECT_EQ(s.worstExcessSigma <= bench::GOAL_EXCESS_SIGMA, c.met) << s.worstExcessSigma;
    EXPECT_EQ(s.worstExcessCase, &results[1]);
    const std::string lines = bench::jointLines(s);
    EXPECT_NE(lines.find(c.met ? "as-good-as-fitted-within-3-sigma: met" : "as-good-as-fitted-within-3-sigma: NOT MET"),
              std::string::npos)
        << lines;
}

// 200 readings against 200: the ratio scatters by 0.071, so 3 sigma is 1.21.
INSTANTIATE_TEST_SUITE_P(
    Cases, AsGoodAsFitted,
    ::testing::Values(ExcessCase{"better", 0.9, 200, 1.0, 200, true},
                      ExcessCase{"worse_within_the_noise", 1.2, 200, 1.0, 200, true},
                      ExcessCase{"worse_beyond_the_noise", 1.22, 200, 1.0, 200, false},
                      ExcessCase{"the_same_ratio_on_more_readings", 1.2, 2000, 1.0, 2000, false},
                      ExcessCase{"no_fitted_reading", 1.0, 200, 0.0, 200, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoverageGoal, HoldsARangeAndGateTimesCasesTogether)
{
    // Five cases of one range and gate time, one of them low by chance;
    // another range's group is lower as a whole.
    std::vector<bench::AccuracyResult> results;
    for (double coverage : {0.90, 0.96, 0.96, 0.95, 0.96}) {
        results.push_back(jointCase(0, 3, 1.0, 200, 1.0, 200));
        results.back().joint.coverage = coverage;
    }
    for (double coverage : {0.94, 0.94}) {
        results.push_back(jointCase(1, 3, 1.0, 100, 1.0, 100));
        results.back().joint.coverage = coverage;
    }
    const bench::FitSummary s = bench::summariseFit(results, bench::FitReading::JOINT);
    EXPECT_DOUBLE_EQ(s.coverageLowestCase, 0.90);
    EXPECT_NEAR(s.coverageMin, 0.94, 1e-12);
    EXPECT_NEAR(s.coveragePooled, (0.90 + 0.96 + 0.96 + 0.95 + 0.96 + (0.94 + 0.94) / 2) / 6, 1e-12);
}

TEST(RandomFrequencies, TheNinetyNinthPercentileLiesBetweenTheTwoHighestOfFewerThanAHundred)
{
    // 72 frequencies whose rms over theory is 1.00, 1.01, ... with one outlier.
    std::vector<bench::AccuracyResult> hard;
    for (int i = 0; i < 72; ++i) {
        bench::AccuracyResult r = jointCase(0, 2, 1.0 + 0.01 * i, 50, 1.0, 50);
        if (i == 71) r.joint.rmsPpm = 3.0;
        r.joint.theoryRmsPpm = 1.0;
        hard.push_back(r);
    }
    const bench::HardCaseFigures f = bench::hardCaseSummary(hard, bench::FitReading::JOINT);
    EXPECT_DOUBLE_EQ(f.worst, 3.0);
    // Position 0.99 x 71 = 70.29: the 71st value, 1.70, and 0.29 of the way to 3.0.
    EXPECT_NEAR(f.p99, 1.70 + 0.29 * (3.0 - 1.70), 1e-9);
    EXPECT_NEAR(f.median, 1.355, 1e-9);
}

}  // namespace
