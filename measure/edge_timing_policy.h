// Which edges the joint gate times, decided from plain values: what the
// last reads saw, what lay between them, and where the inputs' next polls
// are foreseen (edge_foresight.h). An edge is counted whatever this says;
// only whether the timer is polled on it follows from here.
#pragma once

#include <cstdint>
#include <optional>

#include "measure/edge_foresight.h"
#include "measure/timer_units.h"

namespace measure {

// What lay between the last status read and the next, besides the reads:
// the next read's edge is timed only after nothing, its lateness then being
// within one access. A pause right after the poll would lengthen the loop's
// longest gap between two reads, and with it the shortest period it follows;
// after the read that follows the poll it lengthens a gap of one access.
// START: the timer's start, its write and the read of the system control
// port, lay before the first read.
enum class Between : std::uint8_t { NOTHING, POLL, PAUSE, START };

// How an edge to come stands.
enum class EdgeMark : std::uint8_t {
    OPEN,     // timed if the read that sees it follows nothing
    UNTIMED,  // its poll could come while the loop reads nothing
    PAIRED,   // untimed for an edge of the other input close to it
};

// The marks of the edges to come, and of the last edge each input saw.
struct EdgeMarks {
    EdgeMark referenceRise = EdgeMark::OPEN;
    EdgeMark signalRise = EdgeMark::OPEN;
    EdgeMark signalFall = EdgeMark::OPEN;
    EdgeMark referenceLastSeen = EdgeMark::OPEN;
    EdgeMark signalLastSeen = EdgeMark::OPEN;
};

// Status reads since the signal's last poll after which its falling edge is
// polled too whatever its phases were foreseen to leave: a signal this slow
// has room for a poll at each edge.
inline constexpr std::uint32_t MIN_READS_BEFORE_FALL_POLL = 64;

// Whether the signal's phases of `phaseNs` leave room for a poll at each
// edge: from an edge to the first read that may time the next lie, on
// average, half an access of the read that sees it, the wait before the
// latch, the poll's accesses, the read after it, the pause and the read
// after that. Where they do not, the falls' polls would take the place of
// the rises' about every other period and time fewer edges than the rises
// alone.
bool fallsHaveRoom(double phaseNs, double accessNs, double latchSpanNs, double pauseSpanNs);

// Whether the signal's falls are timed: where its phases leave room
// (fallsHaveRoom), or after MIN_READS_BEFORE_FALL_POLL reads since its last poll.
inline bool signalFallsTimed(bool phasesLeaveRoom, std::uint32_t signalReadsSincePoll)
{
    return phasesLeaveRoom || signalReadsSincePoll >= MIN_READS_BEFORE_FALL_POLL;
}

// Rises of an input seen since its last poll after which, with nothing to
// foresee it from, it makes room for itself (starves).
inline constexpr std::uint32_t STARVED_RISES = 4;

// An edge just seen: whether its mark lets it be timed. The mark becomes
// the input's last seen, and the next edge is open again.
// Inline, as the two below: the loop asks at every read.
inline bool takeMark(EdgeMark& next, EdgeMark& lastSeen)
{
    const bool timed = next == EdgeMark::OPEN;
    lastSeen = next;
    next = EdgeMark::OPEN;
    return timed;
}

// Leaves an open edge untimed (one already paired stays so).
void leaveUntimed(EdgeMark& mark);

// Keeps an edge untimed unless its poll is sure to come from `firstTimed` on.
void timeOnlyFrom(EdgeMark& mark, const std::optional<ForeseenPoll>& poll, SubTicks firstTimed);

// An edge to come: where its poll is foreseen, and its mark.
struct EdgeToCome {
    std::optional<ForeseenPoll> poll;
    EdgeMark& mark;
    bool lastLostToPair;  // the input's last edge seen was left untimed for a pair
};

// Two edges of the two inputs so close that the later one would come while
// the loop reads nothing after the earlier one's poll (`close`), or one read
// sees both: which of them is timed would follow where the reads fall. So
// one is left untimed beforehand: the faster input's (it has the more to
// spare), unless its last edge went so and the slower input's did not, so
// that neither loses all its edges where the two keep their places against
// each other.
void keepApart(const EdgeToCome& one, const EdgeToCome& other, SubTicks close);

// An input with nothing to foresee from whose last rises all came while the
// loop read nothing after the other input's polls: the other's next edge is
// to be left untimed, so that its own comes where the loop reads.
bool starves(bool otherPolled, bool foreseen, std::uint32_t risesSincePoll);

// What the read after a poll knows: the edges to come foreseen, which input
// the poll was for, the rises each saw since its own last poll, the first
// point a poll after the next read can take, and how close two edges may
// come before one read or one poll's stretch holds both.
struct AfterPoll {
    std::optional<ForeseenPoll> referenceRise;
    std::optional<ForeseenPoll> signalRise;
    std::optional<ForeseenPoll> signalFall;
    bool signalPolled = false;
    bool referencePolled = false;
    std::uint32_t referenceRises = 0;
    std::uint32_t signalRises = 0;
    SubTicks firstTimed{};
    SubTicks close{};
};

// After the read that follows a poll, before the pause: the next edge of an
// input not polled there is timed only if it is sure to come after the read
// that follows the pause, and of two edges close together only one. Where
// nothing can be foreseen, the reads alone decide.
void markAfterPoll(const AfterPoll& after, EdgeMarks& marks);

// The edges one read saw, and those of them to be timed.
struct SeenEdges {
    bool signalRise = false;
    bool signalFall = false;
    bool referenceRise = false;
};

// The edges a read saw that their marks let be timed; a fall only where
// `signalFalls` (signalFallsTimed).
inline SeenEdges edgesToTime(const SeenEdges& seen, EdgeMarks& marks, bool signalFalls)
{
    SeenEdges timed;
    timed.signalRise = seen.signalRise && takeMark(marks.signalRise, marks.signalLastSeen);
    timed.referenceRise = seen.referenceRise && takeMark(marks.referenceRise, marks.referenceLastSeen);
    timed.signalFall = seen.signalFall && takeMark(marks.signalFall, marks.signalLastSeen) && signalFalls;
    return timed;
}

// Whether the read polls the timer for the edges it times: only after a read
// that followed nothing, since an edge seen by the read right after a poll,
// a pause or the start may have come at any time of it, and its lateness
// would follow the beat of the two inputs and not average away.
inline bool pollsFor(Between between, const SeenEdges& timed)
{
    return between == Between::NOTHING && (timed.signalRise || timed.referenceRise || timed.signalFall);
}

}  // namespace measure
