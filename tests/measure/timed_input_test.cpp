// A timed input judges a poll late by a period, a sign of lost edges, on a
// slope it is sure of: its own polls' once they span enough periods, before
// that the nominal one. Each case polls an input of 100 kHz (11.93 ticks a
// period) at the counts and ticks it gives, and says whether the input then
// says it lost edges.
#include "measure/timed_input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measure/gate_timer.h"

namespace {

constexpr double SIGNAL_HZ = 100000.0;
constexpr std::uint16_t FULL_COUNT = 0xFFFF;

struct Poll {
    std::uint32_t falls;  // the input's falls counted at the poll
    std::uint16_t ticks;  // the timer's ticks since it started
};

struct LateCase {
    const char* name;
    bool nominalKnown;
    std::vector<Poll> polls;
    bool lostEdges;
};

class LateByAPeriod : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateByAPeriod, IsJudgedOnASlopeItIsSureOf)
{
    const LateCase& c = GetParam();
    measure::TimedInput input;
    input.nominalSubTicksPerPeriod = c.nominalKnown ? measure::nominalSubTicksPerPeriod(SIGNAL_HZ) : 0.0L;
    measure::GateTimer timer{.wrapCounter = FULL_COUNT, .lastReading = FULL_COUNT, .gateLimit = 0};
    for (const Poll& poll : c.polls) {
        input.level.falls = poll.falls;
        timer.lastReading = static_cast<std::uint16_t>(FULL_COUNT - poll.ticks);
        input.addPoll(timer, 0, 0);
        measure::refreshLine(input.line, input.fit);
    }
    EXPECT_EQ(input.lostEdges, c.lostEdges);
}

// Polls at every period on time (11.93 ticks each, rounded).
std::vector<Poll> onTime(std::uint32_t periods)
{
    std::vector<Poll> polls;
    for (std::uint32_t n = 1; n <= periods; ++n) polls.push_back({n, static_cast<std::uint16_t>(n * 11.93 + 0.5)});
    return polls;
}

std::vector<Poll> then(std::vector<Poll> polls, Poll last)
{
    polls.push_back(last);
    return polls;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateByAPeriod,
    ::testing::Values(
        // Two polls a period apart whose slope is 16 % short, then one two periods on, on time.
        LateCase{"two_close_polls_slope_short_not_late", true, {{1, 12}, {2, 22}, {4, 48}}, false},
        LateCase{"two_close_polls_slope_short_nothing_known_not_late", false, {{1, 12}, {2, 22}, {4, 48}}, false},
        LateCase{"a_period_lost_early_on_the_nominal_slope_late", true, {{1, 12}, {2, 24}, {3, 48}}, true},
        LateCase{"on_time_throughout_not_late", false, onTime(40), false},
        LateCase{"a_period_lost_on_its_own_sure_slope_late", false, then(onTime(20), {21, 263}), true},
        LateCase{"a_poll_a_third_of_a_period_late_not_late", false, then(onTime(20), {21, 255}), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
