// Foreseeing an input's next poll from the line of its polls: where the
// line puts it, how far off that may be, and when it knows too little.
#include "measure/edge_foresight.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace measure;

constexpr long double ACCESS = 300;                   // sub-ticks: about an ISA port's access
constexpr std::uint32_t TICKS_PER_PERIOD = 122;       // the reference's, near enough
constexpr std::uint32_t FIRST_TICKS = 5000;

// Polls at every period from `first` to `last`, on an exact line of whole ticks.
LineFit exactLine(std::uint32_t first, std::uint32_t last)
{
    LineFit fit;
    for (std::uint32_t n = first; n <= last; ++n) addFitPoint(fit, n, FIRST_TICKS + TICKS_PER_PERIOD * n);
    return fit;
}

long double exactSubTicksAt(std::uint32_t n)
{
    return static_cast<long double>(FIRST_TICKS + TICKS_PER_PERIOD * n) * FIT_SUB_TICKS_PER_TICK;
}

TEST(ForeseePoll, PutsTheNextPollOnTheLineWithASpreadThatGrowsAhead)
{
    const LineFit fit = exactLine(0, 999);
    EdgeLine line;
    refreshLine(line, fit);
    ASSERT_EQ(line.linePoints, 1000u);
    EXPECT_NEAR(static_cast<double>(line.line.subTicksPerPeriod), TICKS_PER_PERIOD * 256.0, 1e-9);

    const auto next = foreseePoll(fit, line.line, 1000, ACCESS);
    ASSERT_TRUE(next);
    EXPECT_NEAR(static_cast<double>(next->subTicks), static_cast<double>(exactSubTicksAt(1000)), 1e-6);
    // A line of a thousand polls adds little to the access's own quarter.
    EXPECT_GT(next->spread, ACCESS / 4);
    EXPECT_LT(next->spread, ACCESS / 4 + ACCESS / 10);

    const auto far = foreseePoll(fit, line.line, 3000, ACCESS);
    ASSERT_TRUE(far);
    EXPECT_NEAR(static_cast<double>(far->subTicks), static_cast<double>(exactSubTicksAt(3000)), 1e-6);
    EXPECT_GT(far->spread, next->spread);
}

TEST(ForeseePoll, OnePollWithASlopeFromElsewhere)
{
    LineFit fit;
    addFitPoint(fit, 7, FIRST_TICKS);
    const PollLine known{TICKS_PER_PERIOD * 256.0L, std::numeric_limits<long double>::infinity()};
    const auto next = foreseePoll(fit, known, 9, ACCESS);
    ASSERT_TRUE(next);
    EXPECT_NEAR(static_cast<double>(next->subTicks), (FIRST_TICKS + 2.0 * TICKS_PER_PERIOD) * 256.0, 1e-6);
    // A single poll's own scatter, three deviations of it, and the quarter access.
    EXPECT_GT(next->spread, ACCESS);
}

struct UnknownCase {
    const char* name;
    std::uint32_t first, last;  // the polls' periods; last < first: none
    long double slope;          // sub-ticks per period; 0: not known
    long double centred;        // the line's centred periods squared
    std::uint32_t periods;      // the edge foreseen
};

class ForeseePollUnknown : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(ForeseePollUnknown, ForeseesNothing)
{
    const UnknownCase& c = GetParam();
    const LineFit fit = c.last < c.first ? LineFit{} : exactLine(c.first, c.last);
    EXPECT_FALSE(foreseePoll(fit, PollLine{c.slope, c.centred}, c.periods, ACCESS));
}

// Two neighbouring polls carried a period on are a few accesses unsure.
INSTANTIATE_TEST_SUITE_P(
    Table, ForeseePollUnknown,
    ::testing::Values(UnknownCase{"no_poll", 1, 0, TICKS_PER_PERIOD * 256.0L, 1e6L, 5},
                      UnknownCase{"no_slope", 0, 9, 0, 82.5L, 10},
                      UnknownCase{"two_neighbouring_polls", 0, 1, TICKS_PER_PERIOD * 256.0L, 0.5L, 2},
                      UnknownCase{"far_beyond_its_polls", 0, 9, TICKS_PER_PERIOD * 256.0L, 82.5L, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// A gate's polls as the loop takes them: each poll's read comes late by a
// part of an access spread evenly over the gate, and the timer latches whole
// ticks. The period is no whole number of ticks, so the polls fall at every
// part of a tick.
constexpr double TRUE_TICKS_PER_PERIOD = 122.0703125 * 1.0000037;
constexpr double TRUE_FIRST_TICKS = 5000.3;
constexpr double ACCESS_TICKS = static_cast<double>(ACCESS) / FIT_SUB_TICKS_PER_TICK;
constexpr double GOLDEN_FRACTION = 0.6180339887498949;

std::uint32_t latchedTicksAt(std::uint32_t n)
{
    const double lateness = std::fmod(n * GOLDEN_FRACTION, 1.0) * ACCESS_TICKS;
    return static_cast<std::uint32_t>(std::floor(TRUE_FIRST_TICKS + TRUE_TICKS_PER_PERIOD * n + lateness));
}

// Where the poll of period `n` lies on the polls' scale: on the true line,
// late by half an access on average, and half a tick early for the latch's
// whole ticks.
double meanSubTicksAt(std::uint32_t n)
{
    return (TRUE_FIRST_TICKS + TRUE_TICKS_PER_PERIOD * n + ACCESS_TICKS / 2 - 0.5) * FIT_SUB_TICKS_PER_TICK;
}

// The line taken again as the loop does, at every poll of a long gate: from
// the fourth poll on, every next poll is foreseen, within its spread of
// where it lies, and the spread narrows to about the access's own quarter
// as the polls grow. A line kept from early polls would foresee too little
// or too wide far into the gate.
TEST(RefreshLine, ForeseesEveryNextPollOfALongGateWithinItsSpread)
{
    constexpr std::uint32_t POLLS = 20000;
    constexpr std::uint32_t FIRST_FORESEEN = 3;
    LineFit fit;
    EdgeLine line;
    long double lastSpread = 0;
    for (std::uint32_t n = 0; n < POLLS; ++n) {
        refreshLine(line, fit);
        if (n >= FIRST_FORESEEN) {
            const auto next = foreseePoll(fit, line.line, n, ACCESS);
            ASSERT_TRUE(next) << "poll " << n << " not foreseen";
            ASSERT_LE(std::fabs(static_cast<double>(next->subTicks) - meanSubTicksAt(n)), next->spread)
                << "poll " << n;
            lastSpread = next->spread;
        }
        addFitPoint(fit, n, latchedTicksAt(n));
    }
    EXPECT_GT(lastSpread, ACCESS / 4);
    EXPECT_LT(lastSpread, ACCESS / 4 + ACCESS / 10);
}

// Nothing is foreseen from a single poll; two polls give a slope.
TEST(RefreshLine, TakesASlopeAsSoonAsTwoPollsGiveOne)
{
    LineFit fit;
    EdgeLine line;
    addFitPoint(fit, 0, latchedTicksAt(0));
    refreshLine(line, fit);
    EXPECT_FALSE(line.line.subTicksPerPeriod > 0);
    EXPECT_FALSE(foreseePoll(fit, line.line, 1, ACCESS));
    addFitPoint(fit, 1, latchedTicksAt(1));
    refreshLine(line, fit);
    EXPECT_NEAR(static_cast<double>(line.line.subTicksPerPeriod),
                static_cast<double>(latchedTicksAt(1) - latchedTicksAt(0)) * FIT_SUB_TICKS_PER_TICK, 1e-9);
}

}  // namespace
