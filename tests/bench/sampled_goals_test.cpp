// The goals judged on sampled figures: a joint reading is "as good as" the
// fitted one unless it is worse beyond the two rms' sampling scatter, and
// the coverage goal holds a range and gate time's cases together, whose
// lowest single case may lie below it by chance.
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

}  // namespace
