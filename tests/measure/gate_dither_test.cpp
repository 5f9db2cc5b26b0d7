// The joint gate's dither: its draws stay within their span and are the
// same for the same start, and the waits before a latch stop near the close.
#include "measure/gate_dither.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(GateDither, DrawsStayWithinTheirSpanAndCoverIt)
{
    constexpr std::uint64_t SPAN_NS = 1000;
    // The generator's state, which each call moves on. Its fixed start makes the run repeatable,
    // so the bounds below cannot fail by chance.
    std::uint64_t draw = 12345 | 1;
    std::uint64_t lowest = SPAN_NS, highest = 0, sum = 0;
    constexpr int DRAWS = 10000;
    for (int i = 0; i < DRAWS; ++i) {
        const std::uint64_t ns = measure::nextPauseNs(draw, SPAN_NS);
        ASSERT_LT(ns, SPAN_NS);
        lowest = std::min(lowest, ns);
        highest = std::max(highest, ns);
        sum += ns;
    }
    // An even spread puts about 100 of the 10000 draws in the lowest and the highest hundredth,
    // below 10 and above 990. The mean may stray 20 from 500, some seven times its standard error
    // of about 3.
    EXPECT_LT(lowest, SPAN_NS / 100);
    EXPECT_GT(highest, SPAN_NS - SPAN_NS / 100);
    EXPECT_NEAR(static_cast<double>(sum) / DRAWS, SPAN_NS / 2.0, SPAN_NS / 50.0);
}

TEST(GateDither, TheSameStartDrawsTheSamePauses)
{
    measure::JointSetup setup;
    setup.accessNs = 800;
    measure::Dither one = measure::ditherFor(setup, 1'000'000);
    measure::Dither other = measure::ditherFor(setup, 1'000'000);
    measure::Dither later = measure::ditherFor(setup, 1'000'001);
    EXPECT_EQ(one.pauseSpanNs, 800u);
    EXPECT_EQ(one.latchSpanNs, 0u) << "no wait before a latch without a last reading";
    // Drawing moves the state on, so each of the two equal dithers is drawn from once and their
    // first pauses are compared.
    const std::uint64_t first = measure::nextPauseNs(one.draw, one.pauseSpanNs);
    EXPECT_EQ(first, measure::nextPauseNs(other.draw, other.pauseSpanNs));
    EXPECT_NE(one.draw, later.draw);
}

struct CloseAheadCase {
    const char* name;
    bool timeOver;
    std::uint16_t wrapCounter, gateLimit, lastReading;
    bool ahead;
};

class CloseAhead : public ::testing::TestWithParam<CloseAheadCase> {};

TEST_P(CloseAhead, StopsTheWaitsNearTheClose)
{
    const CloseAheadCase& c = GetParam();
    measure::GateTimer timer;
    timer.wrapCounter = c.wrapCounter;
    timer.gateLimit = c.gateLimit;
    timer.lastReading = c.lastReading;
    EXPECT_EQ(measure::closeAhead(c.timeOver, timer), c.ahead);
}

// The readings count down, so a small one is near the cycle's end. At 64001 against a limit of
// 64000 the last cycle runs: a reading of NEAR is ahead of the close, NEAR + 1 is not. At 64002
// even a reading of 10 is not, as another cycle follows.
constexpr std::uint16_t NEAR = measure::NO_WAIT_BEFORE_CLOSE_TICKS;

INSTANTIATE_TEST_SUITE_P(
    Table, CloseAhead,
    ::testing::Values(CloseAheadCase{"time_over", true, 65000, 0, 40000, true},
                      CloseAheadCase{"early_in_the_gate", false, 65000, 64000, 100, false},
                      CloseAheadCase{"last_cycle_early_in_it", false, 64001, 64000, NEAR + 1, false},
                      CloseAheadCase{"last_cycle_near_its_end", false, 64001, 64000, NEAR, true},
                      CloseAheadCase{"cycle_before_the_last_near_its_end", false, 64002, 64000, 10, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
