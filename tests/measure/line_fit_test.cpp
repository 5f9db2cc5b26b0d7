// The fit's stated standard error against the spread of its slope, on polls
// whose errors are white or correlated over a few polls (fast inputs with
// varying port accesses), drawn from a fixed seed.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "measure/line_fit.h"
#include "platform/sim/noise.h"

namespace {

using namespace measure;

struct NoiseCase {
    const char* name;
    double likeness;  // each poll's error is this much of the last one's, plus fresh noise
};

class LineFitError : public ::testing::TestWithParam<NoiseCase> {};

constexpr std::uint32_t POLLS = 20000;
constexpr double TICKS_PER_PERIOD = 100000.0;
constexpr double NOISE_TICKS = 30.0;
constexpr int TRIALS = 300;

// A near-normal draw from the sum of four uniform values, unit variance.
double nearNormal(std::uint64_t& state)
{
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += static_cast<double>(platform::sim::mixBits(++state) >> 11) / 9007199254740992.0;
    return (sum - 2.0) * std::sqrt(3.0);
}

// One trial's slope error over its stated standard error.
double slopeErrorInStated(double likeness, std::uint64_t& state)
{
    LineFit fit;
    double error = 0;
    for (std::uint32_t n = 0; n < POLLS; ++n) {
        error = likeness * error + std::sqrt(1 - likeness * likeness) * nearNormal(state);
        addFitPoint(fit, n, static_cast<std::uint32_t>(std::lround(TICKS_PER_PERIOD * n + 1000 + NOISE_TICKS * error)));
    }
    const auto slope = fitSlope(fit, POLLS, static_cast<std::uint32_t>(TICKS_PER_PERIOD * POLLS) - 1, 0.0L);
    EXPECT_TRUE(slope.has_value());
    return static_cast<double>((slope->ticksPerPeriod - TICKS_PER_PERIOD) / slope->standardError);
}

TEST_P(LineFitError, StatedErrorMatchesTheSpread)
{
    std::uint64_t state = 12345;
    double squares = 0;
    int within = 0;
    for (int trial = 0; trial < TRIALS; ++trial) {
        const double z = slopeErrorInStated(GetParam().likeness, state);
        squares += z * z;
        if (std::fabs(z) <= 2) ++within;
    }
    const double rms = std::sqrt(squares / TRIALS);
    EXPECT_GT(rms, 0.8);
    EXPECT_LT(rms, 1.25);
    EXPECT_GE(within, TRIALS * 90 / 100);
}

INSTANTIATE_TEST_SUITE_P(Table, LineFitError,
                         ::testing::Values(NoiseCase{"white", 0.0}, NoiseCase{"alike_over_a_few_polls", 0.7},
                                           NoiseCase{"alike_over_fifty_polls", 0.98}),
                         [](const auto& info) { return std::string(info.param.name); });

// Polls at the falling edges besides those at the rising ones, each group
// with its own intercept (a high phase of 30 % of the period), the start and
// stop edges on falls: the slope is the common one, its stated error matches
// its spread, and that spread is smaller than the rises' alone give.
TEST(LineFitWithFalls, SharesTheSlopeAndStatesItsError)
{
    constexpr std::uint32_t PERIODS = 24;
    constexpr double PERIOD = 50000.0;
    constexpr double JITTER = 1.0;  // ticks: a tick's and an access's quantisation, about
    std::uint64_t state = 777;
    double squares = 0, bothSquares = 0, riseOnlySquares = 0;
    int within = 0;
    for (int trial = 0; trial < TRIALS; ++trial) {
        LineFit rises, falls;
        for (std::uint32_t n = 0; n < PERIODS; ++n) {
            const double rise = PERIOD * n + 0.7 * PERIOD + JITTER * nearNormal(state);
            addFitPoint(rises, n, static_cast<std::uint32_t>(std::lround(rise)));
            if (n == 0) continue;
            const double fall = PERIOD * n + JITTER * nearNormal(state);
            addFitPoint(falls, n, static_cast<std::uint32_t>(std::lround(fall)));
        }
        const auto stop = static_cast<std::uint32_t>(std::lround(PERIOD * PERIODS - 1 + JITTER * nearNormal(state)));
        const auto both = fitSlopeWithFalls(rises, falls, PERIODS, stop, 1.0L);
        const auto alone = fitSlope(rises, PERIODS, stop, 1.0L);
        ASSERT_TRUE(both.has_value());
        ASSERT_TRUE(alone.has_value());
        const double z = static_cast<double>((both->ticksPerPeriod - PERIOD) / both->standardError);
        squares += z * z;
        bothSquares += static_cast<double>((both->ticksPerPeriod - PERIOD) * (both->ticksPerPeriod - PERIOD));
        riseOnlySquares += static_cast<double>((alone->ticksPerPeriod - PERIOD) * (alone->ticksPerPeriod - PERIOD));
        if (std::fabs(z) <= 2) ++within;
    }
    const double rms = std::sqrt(squares / TRIALS);
    EXPECT_GT(rms, 0.8);
    EXPECT_LT(rms, 1.25);
    EXPECT_GE(within, TRIALS * 90 / 100);
    EXPECT_LT(std::sqrt(bothSquares), 0.85 * std::sqrt(riseOnlySquares));
}

// One fall poll says nothing of the slope: the fit is the rises' alone.
TEST(LineFitWithFalls, FewerThanTwoFallsAreTheRisesFit)
{
    LineFit rises, falls;
    for (std::uint32_t n = 0; n < 3; ++n) addFitPoint(rises, n, 1000 * n + 500 + n % 2);
    addFitPoint(falls, 1, 1003);
    const auto both = fitSlopeWithFalls(rises, falls, 3, 2999, 1.0L);
    const auto alone = fitSlope(rises, 3, 2999, 1.0L);
    ASSERT_TRUE(both.has_value());
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(both->ticksPerPeriod, alone->ticksPerPeriod);
    EXPECT_EQ(both->standardError, alone->standardError);
}

}  // namespace
