// The loops' units: counts of different units do not mix, and the
// conversions give what the timer's nominal rate says.
#include "measure/timer_units.h"

#include <type_traits>

#include <gtest/gtest.h>

namespace {

using namespace measure;

template <typename A, typename B>
concept Addable = requires(A a, B b) { a + b; };
template <typename A, typename B>
concept Comparable = requires(A a, B b) { a < b; };

static_assert(Addable<Nanoseconds, Nanoseconds>);
static_assert(Addable<SubTicks, SubTicks>);
static_assert(!Addable<Nanoseconds, SubTicks>, "nanoseconds and sub-ticks must not add");
static_assert(!Addable<ExactTicks, ClassicTicks>, "exact and classic ticks must not add");
static_assert(!Addable<PortAccesses, Nanoseconds>);
static_assert(!Comparable<ExactTicks, ClassicTicks>);
static_assert(!std::is_convertible_v<Nanoseconds, SubTicks>);
static_assert(!std::is_convertible_v<std::uint64_t, Nanoseconds>, "a bare count is no duration");

TEST(TimerUnits, APollCountsThreeAccesses)
{
    EXPECT_EQ(portAccesses(10, 0).value, 10u);
    EXPECT_EQ(portAccesses(10, 2).value, 16u);
    // Far beyond 32 bits of polls' accesses.
    EXPECT_EQ(portAccesses(0, 0xFFFFFFFFu).value, 3ull * 0xFFFFFFFFull);
}

TEST(TimerUnits, OneTickOfNanosecondsIsOneTickOfSubTicks)
{
    const Nanoseconds tick{static_cast<std::uint64_t>(NS_PER_TIMER_TICK * 1000)};  // a thousand ticks, to the ns
    EXPECT_NEAR(static_cast<double>(subTicksOf(tick).value), 1000.0 * FIT_SUB_TICKS_PER_TICK, 1.0);
    EXPECT_EQ(wholeSubTicksOf(tick), 256'000u);
    EXPECT_NEAR(static_cast<double>(nanosecondsOf(subTicksOf(tick))), static_cast<double>(tick.value), 1e-6);
    EXPECT_NEAR(static_cast<double>(subTicksOfMeanNs(NS_PER_TIMER_TICK).value), 256.0, 1e-9);
}

TEST(TimerUnits, TheTwoTickCountsDifferByOneTickAWrap)
{
    GateTimer timer;
    timer.wrapCounter = 0xFFFF - 3;  // three wraps
    timer.lastReading = 0xFFFF - 100;
    EXPECT_EQ(classicTicksOf(timer).value - exactTicksOf(timer).value, 3u);
    EXPECT_EQ(exactTicksOf(timer).value, 3u * 65535u + 100u);
    // A poll's point: its exact ticks less the wait before it, in sub-ticks.
    EXPECT_EQ(pollPoint(exactTicksOf(timer), 128).value, (3.0L * 65535 + 100) * 256 - 128);
}

}  // namespace
