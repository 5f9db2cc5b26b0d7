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

}  // namespace
