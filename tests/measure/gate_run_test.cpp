// The gate run's watchdog rule, shared by both loops: a timer seen not to
// wrap is dead, or counts with its wraps unseen where the polls came more
// than a timer cycle apart while timing.
#include "measure/gate_run.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using counter::MeasurementEnd;

constexpr std::uint64_t CYCLE_NS = 54'900'000;  // the timer's full count, to the ns

struct WatchdogCase {
    const char* name;
    bool timing;
    std::uint64_t spanNs;
    std::uint64_t polls;
    MeasurementEnd end;
};

class WrapsUnseenEnd : public ::testing::TestWithParam<WatchdogCase> {};

TEST_P(WrapsUnseenEnd, TellsADeadTimerFromUnseenWraps)
{
    const WatchdogCase& c = GetParam();
    EXPECT_EQ(measure::wrapsUnseenEnd(c.timing, c.spanNs, c.polls), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrapsUnseenEnd,
    ::testing::Values(
        WatchdogCase{"synchronising_is_dead_whatever_the_gaps", false, 100 * CYCLE_NS, 1, counter::END_TIMER_DEAD},
        WatchdogCase{"timing_polls_often_is_dead", true, CYCLE_NS, 1000, counter::END_TIMER_DEAD},
        WatchdogCase{"timing_polls_just_within_a_cycle_is_dead", true, 3 * (CYCLE_NS - 1), 3,
                     counter::END_TIMER_DEAD},
        WatchdogCase{"timing_polls_beyond_a_cycle_under_range", true, 3 * (CYCLE_NS + 1), 3,
                     counter::END_UNDER_RANGE},
        WatchdogCase{"timing_no_poll_yet_under_range", true, 0, 0, counter::END_UNDER_RANGE}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
