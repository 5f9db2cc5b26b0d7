// A few cases of the accuracy Monte Carlo with fixed seeds: both readings
// must keep their expected error, the classic one inside its worst-case
// bound, both near their theoretical rms, the fitted one its gain.
#include <gtest/gtest.h>

#include "bench/accuracy_sweep.h"

namespace {

struct SubsetCase {
    const char* name;
    bench::AccuracyCase which;
    double minimumGain;  // classic rms / fitted rms at least
};

class AccuracySubset : public ::testing::TestWithParam<SubsetCase> {};

// With 20 to 40 trials an rms estimate scatters by up to about a third.
constexpr double RMS_RATIO_LOW = 0.6;
constexpr double RMS_RATIO_HIGH = 1.4;

TEST_P(AccuracySubset, KeepsExpectedError)
{
    const bench::AccuracyResult r = bench::runCase(GetParam().which);
    EXPECT_LE(r.worstToBound, 1.0);
    EXPECT_GT(r.worstToBound, 0.1) << "a bound far above every error would hide a lost tick";
    EXPECT_GE(r.timingRmsPpm / r.classicTheoryRmsPpm, RMS_RATIO_LOW);
    EXPECT_LE(r.timingRmsPpm / r.classicTheoryRmsPpm, RMS_RATIO_HIGH);
    EXPECT_EQ(r.fittedTrials, GetParam().which.phases);
    EXPECT_GE(r.fittedRmsPpm / r.fittedTheoryRmsPpm, RMS_RATIO_LOW);
    EXPECT_LE(r.fittedRmsPpm / r.fittedTheoryRmsPpm, RMS_RATIO_HIGH);
    EXPECT_GE(r.classicRmsPpm / r.fittedRmsPpm, GetParam().minimumGain);
}

// Gate indices: 0 is 0.1 s, 3 is 1 s.
INSTANTIATE_TEST_SUITE_P(
    Seeded, AccuracySubset,
    ::testing::Values(SubsetCase{"one_kilohertz_shortest_gate", {0, 1000.0, 0, 40}, 3.0},
                      SubsetCase{"bottom_of_the_low_range", {0, 20.0, 0, 40}, 1.5},
                      SubsetCase{"top_range_one_kilohertz_at_the_port", {2, 4096000.0, 0, 40}, 3.0},
                      SubsetCase{"top_of_the_low_range_one_second", {0, 19500.0, 3, 20}, 15.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
