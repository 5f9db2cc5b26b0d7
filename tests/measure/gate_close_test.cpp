// The joint gate's close on a synthetic timeline of polls and signal edges:
// on which fall the timer stops, and where the gate stands at the end.
#include "measure/gate_close.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using measure::ClosePhase;
using measure::GateClose;

// The timeline, one event a letter:
//   o  a poll for the reference while the gate time goes on
//   O  a poll for the signal's rise while the gate time goes on
//   t  a poll for the reference that sees the gate time over
//   T  a poll for the signal's rise that sees the gate time over
//   r  a rise of the signal
//   f  a fall of the signal
struct CloseCase {
    const char* name;
    std::uint32_t signalPolls;  // before the timeline
    const char* timeline;
    int stopsAt;                // the event the timer stops on; -1: none
    ClosePhase endPhase;
};

// Runs the timeline; the event the timer stops on, or -1.
int run(GateClose& close, const CloseCase& c)
{
    std::uint32_t polls = c.signalPolls;
    const std::string events = c.timeline;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const char event = events[i];
        const bool signalPoll = event == 'O' || event == 'T';
        if (signalPoll) ++polls;  // the poll's point is added before the close looks
        if (event == 'o' || event == 'O') close.afterPoll(false, polls, signalPoll);
        if (event == 't' || event == 'T') close.afterPoll(true, polls, signalPoll);
        if (event == 'r') close.signalRose();
        if (event == 'f' && close.signalFell()) return static_cast<int>(i);
    }
    return -1;
}

class GateCloseTimeline : public ::testing::TestWithParam<CloseCase> {};

TEST_P(GateCloseTimeline, StopsOnTheFallItShould)
{
    const CloseCase& c = GetParam();
    GateClose close;
    EXPECT_EQ(run(close, c), c.stopsAt);
    EXPECT_EQ(close.phase, c.endPhase);
    EXPECT_EQ(close.timeOver(), c.endPhase != ClosePhase::OPEN);
    EXPECT_EQ(close.closing(), c.endPhase == ClosePhase::LAST_FALLS);
}

constexpr std::uint32_t FEW = 5;
constexpr std::uint32_t MANY = measure::FEW_SIGNAL_POLLS;

INSTANTIATE_TEST_SUITE_P(
    Table, GateCloseTimeline,
    ::testing::Values(
        CloseCase{"open_falls_do_not_close", MANY, "ofOfof", -1, ClosePhase::OPEN},
        CloseCase{"few_polls_stop_on_the_second_fall_after_a_signal_poll", FEW, "orfTff", 5, ClosePhase::CLOSED},
        CloseCase{"few_polls_one_fall_after_a_signal_poll_still_closing", FEW, "Tf", -1, ClosePhase::LAST_FALLS},
        CloseCase{"few_polls_reference_poll_over_waits_for_a_signal_poll", FEW, "tfrfTff", 6, ClosePhase::CLOSED},
        CloseCase{"few_polls_time_over_without_signal_poll_waits", FEW, "tfff", -1, ClosePhase::TIME_OVER},
        CloseCase{"many_polls_stop_on_the_next_fall", MANY, "trf", 2, ClosePhase::CLOSED},
        CloseCase{"the_signal_poll_that_makes_many_stops_on_the_next_fall", MANY - 1, "Tf", 1, ClosePhase::CLOSED},
        CloseCase{"unpolled_rises_after_the_gate_close_on_the_next_fall", FEW, "trrrrf", 5, ClosePhase::CLOSED},
        CloseCase{"three_unpolled_rises_are_not_enough", FEW, "trrrf", -1, ClosePhase::TIME_OVER},
        CloseCase{"rises_before_the_gate_time_is_over_do_not_count", FEW, "rrrrotrf", -1, ClosePhase::TIME_OVER},
        CloseCase{"polls_while_closing_change_nothing", FEW, "TtTf", -1, ClosePhase::LAST_FALLS}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FallsToCloseAt, FewPollsCloseAsTheCalibratedPassManyOnTheNextFall)
{
    EXPECT_EQ(measure::fallsToCloseAt(MANY, false), 1);
    EXPECT_EQ(measure::fallsToCloseAt(MANY, true), 1);
    EXPECT_EQ(measure::fallsToCloseAt(MANY - 1, true), 2);
    EXPECT_EQ(measure::fallsToCloseAt(MANY - 1, false), 0);
}

}  // namespace
