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

// Whole-tick fits come out as they did when the fit kept its sums in whole
// ticks: the slopes and standard errors below are those of the fit before
// it kept sub-ticks, to the last bit, for a line of 1234.567 ticks per
// period with pseudo-random errors, and with a slow sawtooth added (which
// the blocks' likeness and drift terms see).
struct WholeTickCase {
    const char* name;
    bool drifting;
    long double slope, error, pollSlope, pollError;
};

class LineFitWholeTicks : public ::testing::TestWithParam<WholeTickCase> {};

void addGoldenPoints(LineFit& fit, bool drifting)
{
    std::uint64_t x = 88172645463325252ull;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const std::uint32_t n = 3 * i + static_cast<std::uint32_t>(x % 3);
        const double noise = static_cast<double>(x >> 40) / 16777216.0 * 4.0;
        const double saw = drifting ? 2.0 * ((i % 400) / 400.0) : 0.0;
        addFitPoint(fit, n, static_cast<std::uint32_t>(std::floor(1234.567 * n + 50 + noise + saw)));
    }
}

TEST_P(LineFitWholeTicks, GiveTheSameBits)
{
    const WholeTickCase& c = GetParam();
    LineFit fit;
    addGoldenPoints(fit, c.drifting);
    const auto slope = fitSlope(fit, 3000, static_cast<std::uint32_t>(1234.567 * 3000), 1.19L);
    const auto pollSlope = fitPollSlope(fit, 1.19L);
    ASSERT_TRUE(slope.has_value());
    ASSERT_TRUE(pollSlope.has_value());
    EXPECT_EQ(slope->ticksPerPeriod, c.slope);
    EXPECT_EQ(slope->standardError, c.error);
    EXPECT_EQ(pollSlope->ticksPerPeriod, c.pollSlope);
    EXPECT_EQ(pollSlope->standardError, c.pollError);
}

INSTANTIATE_TEST_SUITE_P(Table, LineFitWholeTicks,
                         ::testing::Values(WholeTickCase{"white", false, 0x9.a5224d0d8bde6b9p+7L, 0xb.fe35442bd2e919cp-18L,
                                                         0x9.a5224cc9412ce5ap+7L, 0xc.0fd3a5212d65e24p-18L},
                                           WholeTickCase{"sawtooth", true, 0x9.a52254cd5151667p+7L,
                                                         0xf.f8ba9a444b4716ap-16L, 0x9.a5225494eda1994p+7L,
                                                         0xf.ffbff6125ac6b44p-16L}),
                         [](const auto& info) { return std::string(info.param.name); });

// Polls whose ticks carry a known wait: a line of exactly 1000 + 77/256 ticks
// per period in sub-ticks, each poll read as whole ticks up to two ticks
// after it, the excess given as the sub-ticks to take out. The fit finds the
// line's slope, where the same polls in whole ticks do not.
TEST(LineFitSubTicks, KnownWaitsAreTakenOutExactly)
{
    constexpr std::uint64_t SUB_TICKS_PER_PERIOD = 1000 * FIT_SUB_TICKS_PER_TICK + 77;
    constexpr long double SLOPE = static_cast<long double>(SUB_TICKS_PER_PERIOD) / FIT_SUB_TICKS_PER_TICK;
    constexpr std::uint32_t PERIODS = 4096;  // a multiple of a tick's sub-ticks: the stop falls on a whole tick
    LineFit withWaits, wholeTicks;
    std::uint64_t x = 2463534242ull;
    for (std::uint32_t n = 1; n < PERIODS; n += 3) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const std::uint64_t onLine = SUB_TICKS_PER_PERIOD * n + 300;
        const std::uint64_t read = onLine / FIT_SUB_TICKS_PER_TICK + 1 + x % 2;
        addFitPointLess(withWaits, n, static_cast<std::uint32_t>(read), read * FIT_SUB_TICKS_PER_TICK - onLine);
        addFitPoint(wholeTicks, n, static_cast<std::uint32_t>(read));
    }
    const auto stopTicks = static_cast<std::uint32_t>(SUB_TICKS_PER_PERIOD * PERIODS / FIT_SUB_TICKS_PER_TICK - 1);
    const auto slope = fitSlope(withWaits, PERIODS, stopTicks, 1.0L);
    const auto pollSlope = fitPollSlope(withWaits, 1.0L);
    const auto wholeSlope = fitPollSlope(wholeTicks, 1.0L);
    ASSERT_TRUE(slope && pollSlope && wholeSlope);
    constexpr long double ROUNDING = 1e-15L;  // of the long double sums, relative
    EXPECT_NEAR(static_cast<double>(slope->ticksPerPeriod / SLOPE - 1), 0.0, ROUNDING);
    EXPECT_NEAR(static_cast<double>(pollSlope->ticksPerPeriod / SLOPE - 1), 0.0, ROUNDING);
    EXPECT_GT(std::fabs(static_cast<double>(wholeSlope->ticksPerPeriod / SLOPE - 1)), 1e-9);
}

// A wait longer than the ticks read takes them to zero, never below.
TEST(LineFitSubTicks, AWaitBeyondTheTicksStopsAtZero)
{
    LineFit fit;
    addFitPointLess(fit, 1, 2, 5 * FIT_SUB_TICKS_PER_TICK);
    EXPECT_EQ(fit.sumTicks, 0u);
    addFitPointLess(fit, 2, 3, FIT_SUB_TICKS_PER_TICK / 2);
    EXPECT_EQ(fit.sumTicks, 3 * FIT_SUB_TICKS_PER_TICK - FIT_SUB_TICKS_PER_TICK / 2);
}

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
