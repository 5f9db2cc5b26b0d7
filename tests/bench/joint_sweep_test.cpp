// The joint gates of a few cases of the accuracy Monte Carlo with fixed
// seeds: their rms error near the theory's for each reading (the signal's
// polls and the combined reference), and their stated uncertainty near the
// error, in ordinary cases where the polls' errors are independent.
#include "bench/joint_sweep.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bench/accuracy_sweep.h"

namespace {

struct JointCase {
    const char* name;
    bench::AccuracyCase which;
    // Access jitter beyond a third of the access: the simulated PC clamps each
    // draw, so the jitter's rms falls short of the setting the theory takes,
    // and the error short of the theory's; only its upper side is judged.
    bool clampedJitter = false;
};

class JointSubset : public ::testing::TestWithParam<JointCase> {};

// 100 readings, but those of one run share most of their reference: the
// estimates scatter by up to about a fifth.
constexpr double RATIO_LOW = 0.7;
constexpr double RATIO_HIGH = 1.4;

TEST_P(JointSubset, KeepsTheTheorysErrorAboveTheFloor)
{
    const bench::AccuracyCase& which = GetParam().which;
    const bench::JointFigures f = bench::runJointCase(which);
    ASSERT_EQ(f.readings, which.jointRuns * which.jointReadings);
    EXPECT_EQ(f.fittedReadings, f.readings);
    if (!GetParam().clampedJitter) {
        EXPECT_GE(f.rmsPpm / f.theoryRmsPpm, RATIO_LOW);
    }
    EXPECT_LE(f.rmsPpm / f.theoryRmsPpm, RATIO_HIGH);
    EXPECT_GE(f.zRms, RATIO_LOW);
    EXPECT_LE(f.zRms, RATIO_HIGH);
    // Nor does it beat the limit of every rising and falling edge timed,
    // with the reference exact, beyond the estimates' scatter.
    ASSERT_GT(f.floorBothPpm, 0.0);
    EXPECT_NEAR(f.floorRisePpm / f.floorBothPpm, std::sqrt(2.0), 1e-3);
    if (!GetParam().clampedJitter) {
        EXPECT_GE(f.rmsPpm / f.floorBothPpm, RATIO_LOW);
        EXPECT_GE(f.theoryRmsPpm / f.floorBothPpm, 0.95);  // the start and stop edges add a little
    }
}

// Gate index 0 is 0.1 s; 20 runs of 5 readings, 50 ns of port jitter unless given.
INSTANTIATE_TEST_SUITE_P(
    Seeded, JointSubset,
    ::testing::Values(JointCase{"pal_subcarrier_on_the_divide_by_64_input", {2, 4433619.0, 0, 1, 50.0, 20, 5}},
                      JointCase{"top_range_undivided_input", {2, 100000.0, 0, 1, 50.0, 20, 5}},
                      JointCase{"middle_range_undivided_input", {1, 64000.0, 0, 1, 50.0, 20, 5}},
                      JointCase{"low_range_one_kilohertz", {0, 1000.0, 0, 1, 50.0, 20, 5}},
                      // Heavy jitter at the bottom of the top range, where the undivided input
                      // is followable on the mean access alone, and at the low range's top.
                      JointCase{"top_range_bottom_io_jitter_200", {2, 100000.0, 0, 1, 200.0, 20, 5}},
                      JointCase{"top_range_bottom_io_jitter_1000", {2, 100000.0, 0, 1, 1000.0, 20, 5}, true},
                      JointCase{"top_range_bottom_edge_jitter_300", {2, 100000.0, 0, 1, 50.0, 20, 5, 300.0}},
                      JointCase{"top_range_bottom_edge_jitter_1000", {2, 100000.0, 0, 1, 50.0, 20, 5, 1000.0}},
                      JointCase{"low_range_top_edge_jitter_1000", {0, 19500.0, 0, 1, 50.0, 20, 5, 1000.0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
