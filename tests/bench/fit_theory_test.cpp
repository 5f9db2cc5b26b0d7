// The theory the accuracy Monte Carlo holds the fitted readings to, against
// cases computed by hand.
#include "bench/fit_theory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PollVariance, AddsTheQuantisationsAndTheJitter)
{
    // (0.8^2 + 1^2) / 12 + 1.5 * 0.05^2 (microseconds squared)
    EXPECT_NEAR(bench::pollVariance(0.8e-6, 1e-6, 0.05e-6), (0.64 + 1.0) / 12 * 1e-12 + 0.00375e-12, 1e-24);
    EXPECT_NEAR(bench::pollVariance(0.0, 1e-6, 0.0), 1e-12 / 12, 1e-26);
}

struct SumCase {
    const char* name;
    double polls, pollSpan, edgePeriods;
    double expected;
};

class SlopeSumOfSquares : public ::testing::TestWithParam<SumCase> {};

TEST_P(SlopeSumOfSquares, MatchesTheHandSum)
{
    const SumCase& c = GetParam();
    EXPECT_NEAR(bench::slopeSumOfSquares(c.polls, c.pollSpan, c.edgePeriods), c.expected, 1e-9 * c.expected);
}

// Polls at n = 0..3: sum (n - 1.5)^2 = 5 = (4^3 - 4) / 12; with the edges at 0
// and 4, + 16 / 2. Half of 1000 counts polled: 500 (1000^2 - 1) / 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlopeSumOfSquares,
    ::testing::Values(SumCase{"every_count_polled", 4, 4, 0, 5.0},
                      SumCase{"every_count_polled_with_edges", 4, 4, 4, 13.0},
                      SumCase{"half_the_counts_polled", 500, 1000, 0, 500 * (1e6 - 1) / 12},
                      SumCase{"edges_alone_of_two_polls", 2, 2, 10, 0.5 + 50.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct CombinedCase {
    const char* name;
    std::vector<bench::CombinedPoint> points;
    double expected;
};

class CombinedVariance : public ::testing::TestWithParam<CombinedCase> {};

TEST_P(CombinedVariance, IsTheLinesVarianceAtTheGateRead)
{
    const CombinedCase& c = GetParam();
    EXPECT_NEAR(bench::combinedVariance(c.points), c.expected, 1e-12 * c.expected);
}

// Sixteen equal points one second apart, read at the last: var (1/n + 3 (n - 1) / (n (n + 1))).
std::vector<bench::CombinedPoint> evenPoints(int n)
{
    std::vector<bench::CombinedPoint> points;
    for (int i = 0; i < n; ++i) points.push_back({static_cast<double>(i - (n - 1)), 1.0, 4.0});
    return points;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CombinedVariance,
    ::testing::Values(CombinedCase{"one_point_is_itself", {{0, 2.0, 3.0}}, 3.0},
                      CombinedCase{"two_points_read_at_the_second", {{-1, 1.0, 5.0}, {0, 1.0, 2.0}}, 2.0},
                      CombinedCase{"two_points_read_between", {{-1, 1.0, 5.0}, {1, 1.0, 2.0}}, (5.0 + 2.0) / 4},
                      CombinedCase{"points_at_one_time_weighted_mean", {{0, 1.0, 1.0}, {0, 3.0, 1.0 / 3}}, 0.25},
                      CombinedCase{"sixteen_even_points_read_at_the_last", evenPoints(16),
                                   4.0 * (1.0 / 16 + 3.0 * 15 / (16 * 17))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
