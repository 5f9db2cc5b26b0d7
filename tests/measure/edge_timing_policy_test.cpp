// The rules that decide which edges the joint gate times, on plain values:
// each case is a read, or the read after a poll, with the edges to come
// foreseen where the case puts them, and the marks the rules must leave.
#include "measure/edge_timing_policy.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using measure::AfterPoll;
using measure::Between;
using measure::EdgeMark;
using measure::EdgeMarks;
using measure::ForeseenPoll;
using measure::SeenEdges;
using measure::SubTicks;

// An edge marked UNTIMED or PAIRED is not timed when it is seen. The two differ in what they leave
// behind: a seen signal edge hands its mark to signalLastSeen, and PAIRED there makes the
// reference give way at the next close pair.
constexpr EdgeMark OPEN = EdgeMark::OPEN;
constexpr EdgeMark UNTIMED = EdgeMark::UNTIMED;
constexpr EdgeMark PAIRED = EdgeMark::PAIRED;

// The timeline's scale: an access of 300 sub-ticks, a poll's stretch (the
// `close` of two edges) of 2000, the next read after the pause from 10000.
constexpr long double SPREAD = 75;
constexpr long double FIRST_TIMED = 10000;
constexpr long double CLOSE = 2000;
// The shorter period makes the signal the faster input, and the pair cases lean on that: of two
// edges too close together, the faster input's gives way unless it alone lost its last one.
// Swapping the two sizes would turn those expected marks around.
constexpr long double REFERENCE_PERIOD = 31250;  // the reference's 122 ticks
constexpr long double SIGNAL_PERIOD = 20000;     // a faster signal

// Returns an optional so that a foreseen edge and std::nullopt, for one not foreseen, fit the same
// argument of afterPoll. The spread is the same for both inputs, so a pair's limit widens by 2 *
// 75 = 150 sub-ticks.
std::optional<ForeseenPoll> at(long double subTicks, long double period)
{
    return ForeseenPoll{.subTicks = subTicks, .spread = SPREAD, .subTicksPerPeriod = period};
}
std::optional<ForeseenPoll> referenceAt(long double subTicks) { return at(subTicks, REFERENCE_PERIOD); }
std::optional<ForeseenPoll> signalAt(long double subTicks) { return at(subTicks, SIGNAL_PERIOD); }

// The edges go reference first but the two flags go signal first, and swapped flags would still
// compile. The rise counts keep their defaults here; the starved cases set them afterwards.
AfterPoll afterPoll(std::optional<ForeseenPoll> referenceRise, std::optional<ForeseenPoll> signalRise,
                    std::optional<ForeseenPoll> signalFall, bool signalPolled, bool referencePolled)
{
    return AfterPoll{.referenceRise = referenceRise,
                     .signalRise = signalRise,
                     .signalFall = signalFall,
                     .signalPolled = signalPolled,
                     .referencePolled = referencePolled,
                     .firstTimed = SubTicks{FIRST_TIMED},
                     .close = SubTicks{CLOSE}};
}

struct AfterPollCase {
    // Becomes the test's name in GoogleTest, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    AfterPoll after;
    // Left empty, the three edges start OPEN. The last-seen marks set here steer which edge of a
    // pair gives way, but the test does not look at them afterwards.
    EdgeMarks before;
    EdgeMark referenceRise, signalRise, signalFall;  // the marks after
};

class MarkAfterPoll : public ::testing::TestWithParam<AfterPollCase> {};

TEST_P(MarkAfterPoll, LeavesTheMarksTheRulesAsk)
{
    const AfterPollCase& c = GetParam();
    // markAfterPoll changes the marks in place, and the table's case is const, so it works on a
    // copy.
    EdgeMarks marks = c.before;
    measure::markAfterPoll(c.after, marks);
    EXPECT_EQ(marks.referenceRise, c.referenceRise);
    EXPECT_EQ(marks.signalRise, c.signalRise);
    EXPECT_EQ(marks.signalFall, c.signalFall);
}

// The signal's rise at 40000 lies well past the first timed read and no reference edge is
// foreseen, so neither the first-read rule nor the pair rule can set a mark. Only the count of
// rises can, and it marks the signal's fall too, although no fall is foreseen.
AfterPoll starvedReference()
{
    AfterPoll after = afterPoll(std::nullopt, signalAt(40000), std::nullopt, true, false);
    after.referenceRises = measure::STARVED_RISES;
    return after;
}

// The mirror of starvedReference: here the reference is the input polled and foreseen, so its one
// edge must give way and both signal edges stay OPEN.
AfterPoll starvedSignal()
{
    AfterPoll after = afterPoll(referenceAt(40000), std::nullopt, std::nullopt, false, true);
    after.signalRises = measure::STARVED_RISES;
    return after;
}

// Differs from starvedReference by a single rise, which pins the threshold: STARVED_RISES marks
// the signal's edges, one less leaves them OPEN.
AfterPoll almostStarvedReference()
{
    AfterPoll after = starvedReference();
    after.referenceRises = measure::STARVED_RISES - 1;
    return after;
}

// With the signal's last edge lost to a pair, the next close pair goes the other way and the
// slower reference is marked, so one input does not lose twice running.
EdgeMarks signalLostToPair()
{
    EdgeMarks marks;
    marks.signalLastSeen = PAIRED;
    return marks;
}

// When both inputs lost their last edge neither has the better claim, and the choice falls back to
// the faster giving way, as with no loss at all.
EdgeMarks bothLostToPair()
{
    EdgeMarks marks = signalLostToPair();
    marks.referenceLastSeen = PAIRED;
    return marks;
}

// It is the reference's turn to give way, but its edge is already UNTIMED. The pair rule must
// still turn that mark into PAIRED, or the loss would not be told apart from a plain untimed edge.
EdgeMarks referenceUntimedSignalLostToPair()
{
    EdgeMarks marks = signalLostToPair();
    marks.referenceRise = UNTIMED;
    return marks;
}

// Two limits are tried close to their edges. A reference edge at 10037.5 may come as early as
// 10037.5 - 75 = 9962.5, before the first timed read at 10000, so it is UNTIMED. A pair counts as
// close within 2000 + 2 * 75 = 2150: edges 2075 apart leave one PAIRED, edges 2151 apart leave
// both OPEN. PAIRED also wins over UNTIMED in either order: an early edge keeps its pair mark, and
// an untimed edge can still become PAIRED.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkAfterPoll,
    ::testing::Values(
        AfterPollCase{"time_only_from_nothing_foreseen_stays_open",
                      afterPoll(std::nullopt, std::nullopt, std::nullopt, true, false), {}, OPEN, OPEN, OPEN},
        AfterPollCase{"time_only_from_edge_after_first_timed_read_stays_open",
                      afterPoll(referenceAt(20000), std::nullopt, std::nullopt, true, false), {}, OPEN, OPEN, OPEN},
        AfterPollCase{"time_only_from_reference_edge_within_its_spread_of_first_read_untimed",
                      afterPoll(referenceAt(FIRST_TIMED + SPREAD / 2), std::nullopt, std::nullopt, true, false), {},
                      UNTIMED, OPEN, OPEN},
        AfterPollCase{"time_only_from_signal_edges_before_first_read_untimed",
                      afterPoll(std::nullopt, signalAt(5000), signalAt(9000), false, true), {}, OPEN, UNTIMED,
                      UNTIMED},
        AfterPollCase{"time_only_from_spares_the_input_just_polled",
                      afterPoll(referenceAt(5000), std::nullopt, std::nullopt, false, true), {}, OPEN, OPEN, OPEN},
        AfterPollCase{"time_only_from_keeps_a_pair_mark",
                      afterPoll(std::nullopt, signalAt(5000), std::nullopt, false, true),
                      EdgeMarks{.signalRise = PAIRED}, OPEN, PAIRED, OPEN},
        AfterPollCase{"keep_apart_leaves_the_faster_signal_untimed",
                      afterPoll(referenceAt(30000), signalAt(31000), std::nullopt, true, true), {}, OPEN, PAIRED,
                      OPEN},
        AfterPollCase{"keep_apart_counts_the_spreads_as_close",
                      afterPoll(referenceAt(30000), signalAt(30000 + CLOSE + SPREAD), std::nullopt, true, true), {},
                      OPEN, PAIRED, OPEN},
        AfterPollCase{"keep_apart_edges_beyond_close_and_spreads_both_open",
                      afterPoll(referenceAt(30000), signalAt(30000 + CLOSE + 2 * SPREAD + 1), std::nullopt, true,
                                true),
                      {}, OPEN, OPEN, OPEN},
        AfterPollCase{"keep_apart_after_the_faster_lost_its_last_the_slower_gives_way",
                      afterPoll(referenceAt(30000), signalAt(31000), std::nullopt, true, true), signalLostToPair(),
                      PAIRED, OPEN, OPEN},
        AfterPollCase{"keep_apart_both_lost_their_last_the_faster_gives_way",
                      afterPoll(referenceAt(30000), signalAt(31000), std::nullopt, true, true), bothLostToPair(),
                      OPEN, PAIRED, OPEN},
        AfterPollCase{"keep_apart_the_signal_fall_too",
                      afterPoll(referenceAt(30000), signalAt(60000), signalAt(30500), true, true), {}, OPEN, OPEN,
                      PAIRED},
        AfterPollCase{"keep_apart_nothing_without_the_other_foreseen",
                      afterPoll(std::nullopt, signalAt(31000), std::nullopt, true, true), {}, OPEN, OPEN, OPEN},
        AfterPollCase{"keep_apart_pairs_an_edge_already_untimed",
                      afterPoll(referenceAt(30000), signalAt(31000), std::nullopt, true, true),
                      referenceUntimedSignalLostToPair(), PAIRED, OPEN, OPEN},
        AfterPollCase{"starved_reference_leaves_the_signal_edges_untimed", starvedReference(), {}, OPEN, UNTIMED,
                      UNTIMED},
        AfterPollCase{"starved_signal_leaves_the_reference_edge_untimed", starvedSignal(), {}, UNTIMED, OPEN, OPEN},
        AfterPollCase{"starvation_guard_waits_for_its_rises", almostStarvedReference(), {}, OPEN, OPEN, OPEN}),
    [](const auto& test) { return std::string(test.param.name); });

struct ReadCase {
    const char* name;
    Between between;
    SeenEdges seen;
    EdgeMarks before;
    bool signalFalls;  // the signal's falls are timed (signalFallsTimed)
    // The seen edges that may be timed, judged by their marks and the falls flag alone. What came
    // between the reads does not enter here, so an edge can be listed although `polls` is false.
    SeenEdges timed;
    bool polls;
    EdgeMark signalLastSeen;
};

class EdgesToTime : public ::testing::TestWithParam<ReadCase> {};

// Runs the two steps in order: edgesToTime picks the edges and updates the marks, then pollsFor
// takes its result and decides on a poll. A poll needs both a timed edge and NOTHING since the
// read before.
TEST_P(EdgesToTime, TimesTheEdgesTheirMarksAndTheReadsAllow)
{
    const ReadCase& c = GetParam();
    EdgeMarks marks = c.before;
    const SeenEdges timed = measure::edgesToTime(c.seen, marks, c.signalFalls);
    EXPECT_EQ(timed.signalRise, c.timed.signalRise);
    EXPECT_EQ(timed.signalFall, c.timed.signalFall);
    EXPECT_EQ(timed.referenceRise, c.timed.referenceRise);
    EXPECT_EQ(measure::pollsFor(c.between, timed), c.polls);
    // Holds the mark the seen signal edge carried before it was opened again. A read that shows
    // only a reference rise leaves it alone, as the case with PAIRED kept shows.
    EXPECT_EQ(marks.signalLastSeen, c.signalLastSeen);
    // An edge seen opens the next one's mark again; one not seen keeps its own.
    EXPECT_EQ(marks.signalRise, c.seen.signalRise ? OPEN : c.before.signalRise);
    EXPECT_EQ(marks.signalFall, c.seen.signalFall ? OPEN : c.before.signalFall);
    EXPECT_EQ(marks.referenceRise, c.seen.referenceRise ? OPEN : c.before.referenceRise);
}

// Names the flag in the rows about falls; a plain false stands in rows that see no fall.
constexpr bool FALLS = true;

INSTANTIATE_TEST_SUITE_P(
    Table, EdgesToTime,
    ::testing::Values(
        ReadCase{"open_rise_after_nothing_polls", Between::NOTHING, {.signalRise = true}, {}, false,
                 {.signalRise = true}, true, OPEN},
        ReadCase{"rise_after_a_poll_not_polled", Between::POLL, {.signalRise = true}, {}, false, {.signalRise = true},
                 false, OPEN},
        ReadCase{"rise_after_a_pause_not_polled", Between::PAUSE, {.referenceRise = true}, {}, false,
                 {.referenceRise = true}, false, OPEN},
        ReadCase{"rise_after_the_start_not_polled", Between::START, {.signalRise = true}, {}, false,
                 {.signalRise = true}, false, OPEN},
        ReadCase{"untimed_rise_not_polled", Between::NOTHING, {.signalRise = true},
                 EdgeMarks{.signalRise = UNTIMED}, false, {}, false, UNTIMED},
        ReadCase{"paired_rise_lost_to_its_pair", Between::NOTHING, {.signalRise = true},
                 EdgeMarks{.signalRise = PAIRED}, false, {}, false, PAIRED},
        ReadCase{"fall_polls_where_falls_are_timed", Between::NOTHING, {.signalFall = true}, {}, FALLS,
                 {.signalFall = true}, true, OPEN},
        ReadCase{"fall_not_polled_where_falls_are_not_timed", Between::NOTHING, {.signalFall = true}, {}, !FALLS, {},
                 false, OPEN},
        ReadCase{"paired_fall_lost_to_its_pair", Between::NOTHING, {.signalFall = true},
                 EdgeMarks{.signalFall = PAIRED}, FALLS, {}, false, PAIRED},
        ReadCase{"both_rising_together_one_poll", Between::NOTHING, {.signalRise = true, .referenceRise = true}, {},
                 false, {.signalRise = true, .referenceRise = true}, true, OPEN},
        ReadCase{"unseen_edge_keeps_its_mark", Between::NOTHING, {.referenceRise = true},
                 EdgeMarks{.signalRise = UNTIMED, .signalLastSeen = PAIRED}, false, {.referenceRise = true}, true,
                 PAIRED},
        ReadCase{"nothing_seen_no_poll", Between::NOTHING, {}, {}, FALLS, {}, false, OPEN}),
    [](const auto& test) { return std::string(test.param.name); });

// Whether the signal's phases leave room for a poll at each edge, on a port
// of 1 us accesses with a 1 us pause: the mean stretch from an edge to the
// first read that may time the next is 5.5 accesses and half the spans.
struct RoomCase {
    const char* name;
    double phaseNs, accessNs, latchSpanNs, pauseSpanNs;
    bool room;
};

class FallsHaveRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(FallsHaveRoom, AsThePhaseAgainstThePollsStretch)
{
    const RoomCase& c = GetParam();
    EXPECT_EQ(measure::fallsHaveRoom(c.phaseNs, c.accessNs, c.latchSpanNs, c.pauseSpanNs), c.room);
}

// With 1000 ns accesses and spans of 838 and 1000 the stretch is 5500 + 919 = 6419 ns, so a phase
// of 6420 has room and 6418 has not. Accesses of 1200 ns raise it to 7519, beyond the 7217 that
// had room before. An access of 0 must answer false outright, since the sum alone would give 919
// and seem to leave plenty.
INSTANTIATE_TEST_SUITE_P(
    Table, FallsHaveRoom,
    ::testing::Values(RoomCase{"pal_subcarrier_on_the_64_divider", 7217.0, 1000.0, 838.0, 1000.0, true},
                      RoomCase{"just_beyond_the_stretch", 6420.0, 1000.0, 838.0, 1000.0, true},
                      RoomCase{"just_within_the_stretch", 6418.0, 1000.0, 838.0, 1000.0, false},
                      RoomCase{"hundred_kilohertz_undivided", 5000.0, 1000.0, 500.0, 1000.0, false},
                      RoomCase{"a_slower_port_takes_the_room", 7217.0, 1200.0, 838.0, 1000.0, false},
                      RoomCase{"access_not_known", 7217.0, 0.0, 838.0, 1000.0, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Either condition is enough: with room the falls are timed from the first read, and without it
// only once the count reaches the minimum, which is itself included.
TEST(SignalFallsTimed, WhereThePhasesLeaveRoomOrAfterALongPhase)
{
    EXPECT_TRUE(measure::signalFallsTimed(true, 0));
    EXPECT_FALSE(measure::signalFallsTimed(false, measure::MIN_READS_BEFORE_FALL_POLL - 1));
    EXPECT_TRUE(measure::signalFallsTimed(false, measure::MIN_READS_BEFORE_FALL_POLL));
}

}  // namespace
