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

TEST(RefreshLine, TakesTheLineAtEveryPollAtFirstThenEverySixtyFour)
{
    LineFit fit;
    EdgeLine line;
    for (std::uint32_t n = 0; n < 64; ++n) {
        addFitPoint(fit, n, FIRST_TICKS + TICKS_PER_PERIOD * n);
        refreshLine(line, fit);
        EXPECT_EQ(line.linePoints, n < 1 ? 0u : n + 1) << "at poll " << n;
    }
    for (std::uint32_t n = 64; n < 200; ++n) {
        addFitPoint(fit, n, FIRST_TICKS + TICKS_PER_PERIOD * n);
        refreshLine(line, fit);
    }
    EXPECT_EQ(line.linePoints, 192u);  // 64, then 128, 192: the 200th is only 8 on
}

}  // namespace
