// An oscillator's edges in closed form: the edge count at any time agrees
// with the edge times, with and without jitter, and jitter has the rms asked
// for without ever reordering edges.
#include "platform/sim/oscillator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::sim::Oscillator;

constexpr std::uint64_t MICRO_HZ_PER_HZ = 1000000;

struct ClosedFormCase {
    const char* name;
    std::uint64_t microHz;
    std::uint64_t jitterPs;
};

class OscillatorClosedForm : public ::testing::TestWithParam<ClosedFormCase> {};

// Edge j has happened from its own time on and not a picosecond before, so
// the count and the times are one function; edges stay in order.
TEST_P(OscillatorClosedForm, EdgeCountAgreesWithEdgeTimes)
{
    const ClosedFormCase& c = GetParam();
    const Oscillator oscillator(c.microHz, c.jitterPs, 42, 1);
    std::uint64_t previous = 0;
    for (std::uint64_t j : {1ULL, 2ULL, 3ULL, 1023ULL, 1024ULL, 65537ULL, 123456789ULL}) {
        for (std::uint64_t k = j; k < j + 200; ++k) {
            const std::uint64_t time = oscillator.edgeTime(k);
            ASSERT_EQ(oscillator.edgesBy(time), k) << "edge " << k;
            ASSERT_EQ(oscillator.edgesBy(time - 1), k - 1) << "edge " << k;
            if (k != j) {
                ASSERT_GT(time, previous) << "edge " << k << " before edge " << k - 1;
            }
            previous = time;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OscillatorClosedForm,
                         ::testing::Values(ClosedFormCase{"one_MHz", 1000000 * MICRO_HZ_PER_HZ, 0},
                                           ClosedFormCase{"pal_jittered", 4433619 * MICRO_HZ_PER_HZ, 20000},
                                           ClosedFormCase{"quarter_hertz_steps", 19531250000, 1000000},
                                           ClosedFormCase{"eighty_MHz_clamped", 80000000 * MICRO_HZ_PER_HZ, 100000},
                                           ClosedFormCase{"odd_micro_hertz", 999999999999, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

// At any time, jittered or not, the count is the number of edges whose
// times have come: checked against the edge times at random moments.
TEST_P(OscillatorClosedForm, RandomTimesMatchEdgeTimes)
{
    const ClosedFormCase& c = GetParam();
    const Oscillator oscillator(c.microHz, c.jitterPs, 42, 1);
    std::uint64_t state = 7;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t ps = state >> 14;  // up to about 3 simulated hours
        const std::uint64_t count = oscillator.edgesBy(ps);
        if (count != 0) {
            ASSERT_LE(oscillator.edgeTime(count), ps) << "at " << ps << " ps";
        }
        ASSERT_GT(oscillator.edgeTime(count + 1), ps) << "at " << ps << " ps";
    }
}

// A 1 MHz oscillator with 50 ns jitter: the offsets average out, have 50 ns
// rms and stay far inside the limit.
TEST(Oscillator, JitterHasTheRmsAskedFor)
{
    const Oscillator oscillator(1000000 * MICRO_HZ_PER_HZ, 50000, 3, 1);
    double sum = 0;
    double sumOfSquares = 0;
    constexpr int EDGES = 200000;
    for (std::uint64_t j = 1; j <= EDGES; ++j) {
        const auto offset = static_cast<double>(oscillator.jitterOf(j));
        sum += offset;
        sumOfSquares += offset * offset;
    }
    EXPECT_NEAR(sum / EDGES, 0.0, 500.0);
    EXPECT_NEAR(std::sqrt(sumOfSquares / EDGES), 50000.0, 1500.0);
}

// Jitter far larger than the half-period is clamped so edges keep their order.
TEST(Oscillator, JitterIsClampedBelowHalfTheGap)
{
    const Oscillator oscillator(1000000 * MICRO_HZ_PER_HZ, 10000000, 5, 1);
    EXPECT_EQ(oscillator.maxJitterPs(), 249999u);  // the edges are 500000 ps apart
    bool reachedLimit = false;
    for (std::uint64_t j = 1; j <= 10000; ++j) {
        const std::int64_t offset = oscillator.jitterOf(j);
        ASSERT_LE(std::llabs(offset), 249999) << "edge " << j;
        reachedLimit |= std::llabs(offset) == 249999;
        ASSERT_LT(oscillator.edgeTime(j), oscillator.edgeTime(j + 1)) << "edge " << j;
    }
    EXPECT_TRUE(reachedLimit);
}

// The seed and the stream each change every offset; nothing else does.
TEST(Oscillator, JitterDependsOnSeedAndStream)
{
    const Oscillator base(1000000 * MICRO_HZ_PER_HZ, 50000, 9, 1);
    const Oscillator same(1000000 * MICRO_HZ_PER_HZ, 50000, 9, 1);
    const Oscillator otherSeed(1000000 * MICRO_HZ_PER_HZ, 50000, 10, 1);
    const Oscillator otherStream(1000000 * MICRO_HZ_PER_HZ, 50000, 9, 2);
    int differentSeed = 0;
    int differentStream = 0;
    for (std::uint64_t j = 1; j <= 1000; ++j) {
        ASSERT_EQ(base.jitterOf(j), same.jitterOf(j));
        differentSeed += base.jitterOf(j) != otherSeed.jitterOf(j);
        differentStream += base.jitterOf(j) != otherStream.jitterOf(j);
    }
    EXPECT_GT(differentSeed, 990);
    EXPECT_GT(differentStream, 990);
}

TEST(Oscillator, NoFrequencyMeansNoEdges)
{
    const Oscillator silent(0, 50000, 1, 1);
    EXPECT_FALSE(silent.running());
    EXPECT_EQ(silent.edgesBy(1000000000000000ULL), 0u);
}

}  // namespace
