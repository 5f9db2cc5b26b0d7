// The inputs as the joint gate follows them: a level tracker for an input
// only counted (the check input beside the one timed), a timed input for
// the reference and the signal, and the signal's own part with its falls.
#pragma once

#include <cstdint>

#include "measure/edge_foresight.h"
#include "measure/gate_timer.h"
#include "measure/line_fit.h"

namespace measure {

enum class Edge : std::uint8_t { NONE, RISE, FALL };

// One input's level at the last read and its falling edges since the timer started.
struct LevelTracker {
    std::uint8_t mask = 0;  // 0: not followed
    bool high = false;
    std::uint32_t falls = 0;

    // Takes the level from a status byte; the edge it shows, if any.
    Edge see(std::uint8_t status)
    {
        const bool now = (status & mask) != 0;
        const bool changed = now != high;
        high = now;
        if (!changed) return Edge::NONE;
        if (now) return Edge::RISE;
        ++falls;
        return Edge::FALL;
    }
    void setLevel(std::uint8_t status) { high = (status & mask) != 0; }
};

// An input whose rising edges are polled: its level, its polls' line, the
// first and the last of them, and the line it foresees its next rise on.
struct TimedInput {
    LevelTracker level{};
    LineFit fit{};
    std::uint32_t firstFalls = 0;  // falls at the first poll and at the last
    std::uint32_t lastFalls = 0;
    std::uint64_t firstNs = 0;     // the clock at the first poll and at the last
    std::uint64_t lastNs = 0;
    std::uint64_t firstElapsed = 0;  // elapsedTicks at the first poll and at the last, less the
    std::uint64_t lastElapsed = 0;   // wait before the poll, in the fit's sub-ticks
    EdgeLine line{};                 // its rises' slope, to foresee the next
    std::uint32_t risesSincePoll = 0;
    long double nominalSubTicksPerPeriod = 0;  // from the last reading or the nominal rate; 0: not known
    bool lostEdges = false;          // a poll came a period or more later than its count says

    Edge see(std::uint8_t status)
    {
        const Edge edge = level.see(status);
        if (edge == Edge::RISE) ++risesSincePoll;
        return edge;
    }
    std::uint32_t falls() const { return level.falls; }
    // The rise to come, as the fit numbers it.
    std::uint32_t nextRise() const { return level.falls + (level.high ? 1 : 0); }
    // A poll whose count is short by a period comes a period late against
    // the last one.
    bool lateByAPeriod(std::uint64_t elapsed) const;
    void addPoll(const GateTimer& timer, std::uint64_t ns, std::uint64_t subTicksWaited);
};

// The signal: its rises timed, and its falls where its phases leave room
// for them.
struct SignalInput {
    TimedInput rises{};
    LineFit fallFit{};                 // the polls at falling edges
    std::uint32_t readsSincePoll = 0;  // status reads since its last poll

    std::uint32_t falls() const { return rises.falls(); }
    std::uint32_t nextFall() const { return rises.falls() + 1; }
};

// The nominal slope of an input of `hz`, in sub-ticks a period; 0 where not known.
long double nominalSubTicksPerPeriod(double hz);

}  // namespace measure
