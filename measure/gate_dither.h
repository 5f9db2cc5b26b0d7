// The joint gate's dither: the pseudo-random pause after the read that
// follows a poll, and the pseudo-random wait before a poll's latch.
//
// The pause lasts a fraction of one port access: the reads after every poll
// fall at a new place against the inputs' edges and the timer's ticks, so
// the quantisation errors of successive polls are independent even where a
// period is close to a whole number of accesses or ticks (whole extra reads
// would move the reads by whole accesses and leave the errors alike).
//
// The wait before a poll lasts a fraction of one timer tick, so that the
// tick a latch falls in no longer follows the edge's phase against the ticks
// (which drifts slowly where a period is close to a whole number of ticks);
// its length, measured on the bus's clock, is known and taken out of the
// poll's ticks.
#pragma once

#include <cstdint>

#include "measure/gate_timer.h"
#include "measure/joint_gate.h"
#include "platform/bus.h"

namespace measure {

struct Dither {
    std::uint64_t pauseSpanNs = 0;  // a pause lasts a fraction of this
    std::uint64_t latchSpanNs = 0;  // the wait before a poll lasts a fraction of this; 0: none
    std::uint64_t draw = 1;         // the xorshift generator of both, never 0
    std::uint64_t pausedNs = 0;     // the pauses and waits while timing, on the bus's clock
    std::uint64_t waitedNs = 0;     // the wait before the last poll
};

// The port access the loop takes: the last reading's, 1 us (an ISA port's)
// before one.
double accessNsFor(const JointSetup& setup);

// A gate's dither: its spans from the setup, its draws seeded from the
// bus's clock at `startNs` (the same for the same start).
Dither ditherFor(const JointSetup& setup, std::uint64_t startNs);

// The span of the wait before a poll: one tick, or less where the period of
// the faster input followed leaves less than that beyond what the phases
// keep for the port's and the edges' variation (it lengthens the loop's
// longest gap between two reads); none without a last reading.
std::uint64_t latchSpanNsFor(const JointSetup& setup);

// The next draw in [0, spanNs), `draw` moved on.
std::uint64_t nextPauseNs(std::uint64_t& draw, std::uint64_t spanNs);

// A pause of a drawn fraction of `spanNs` from the bus's clock at
// `startNs`; how long it took on that clock.
std::uint64_t pauseFrom(platform::Bus& bus, Dither& dither, std::uint64_t startNs, std::uint64_t spanNs);

// The pause after the read that follows a poll.
void pauseAfterPoll(platform::Bus& bus, Dither& dither);

// Ticks before the gate time is over from which the polls wait no more: a
// fall that came during a wait would stop the timer that much later, an
// error of the classic reading. The reference's polls come every 122 ticks,
// so the poll that sees the gate time over has no wait before it.
inline constexpr std::uint16_t NO_WAIT_BEFORE_CLOSE_TICKS = 1024;

// Whether the gate's close is near enough that polls wait no more.
bool closeAhead(bool timeOver, const GateTimer& timer);

// The wait before a poll from the bus's clock at `nowNs`, in whole sub-ticks
// of the timer's nominal rate (its ns in dither.waitedNs).
std::uint64_t waitBeforeLatch(platform::Bus& bus, Dither& dither, bool timeOver, const GateTimer& timer,
                              std::uint64_t nowNs);

}  // namespace measure
