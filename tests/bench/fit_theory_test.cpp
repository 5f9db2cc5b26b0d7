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

// 1 us port reads, 838 ns ticks and 50 ns of port jitter: about 0.38 us an edge.
constexpr double TICK_SECONDS = 88.0 / 105e6;

struct FloorCase {
    const char* name;
    double edgeHz, gateSeconds;
    double risePpm, bothPpm;  // the limits worked out by hand, sigma sqrt(12) / (T sqrt(N))
};

class EdgeFloorLimit : public ::testing::TestWithParam<FloorCase> {};

TEST_P(EdgeFloorLimit, IsTheLineThroughEveryEdge)
{
    const FloorCase& c = GetParam();
    const bench::EdgeFloor floor =
        bench::edgeFloor(bench::pollVariance(TICK_SECONDS, 1e-6, 0.05e-6), c.edgeHz, c.gateSeconds);
    EXPECT_NEAR(floor.rise * 1e6, c.risePpm, 0.05 * c.risePpm);
    EXPECT_NEAR(floor.both * 1e6, c.bothPpm, 0.05 * c.bothPpm);
    EXPECT_NEAR(floor.rise / floor.both, std::sqrt(2.0), 1e-3);  // twice the points
}

// 4.433619 MHz on the /64 input, 100 kHz undivided; a tenth of the gate: sqrt(1000) times the error.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeFloorLimit,
    ::testing::Values(FloorCase{"pal_subcarrier_divided_by_64_at_1s", 4433619.0 / 64, 1.0, 0.0050, 0.0036},
                      FloorCase{"hundred_kilohertz_undivided_at_1s", 100000.0, 1.0, 0.0042, 0.0030},
                      FloorCase{"hundred_kilohertz_undivided_at_0_1s", 100000.0, 0.1, 0.0042 * std::sqrt(1000.0),
                                0.0030 * std::sqrt(1000.0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EdgeFloorOfFewEdges, IsInfiniteWithoutTwoEdges)
{
    EXPECT_TRUE(std::isinf(bench::edgeFloor(1e-12, 15.0, 0.1).rise));
    EXPECT_TRUE(std::isfinite(bench::edgeFloor(1e-12, 20.0, 0.1).both));
}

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
