// The state of one joint gate in progress (joint_gate.cpp), and what its
// records are made from (joint_records.h).
#pragma once

#include <cstdint>

#include "measure/edge_timing_policy.h"
#include "measure/gate_close.h"
#include "measure/gate_dither.h"
#include "measure/gate_run.h"
#include "measure/timed_input.h"
#include "measure/timer_units.h"

namespace measure {

// The timed input's falls at the first and the last edge of the check
// input seen in the gate, and the check input's edges between them. Both
// inputs come from one divider chain and the check input's edges come at the
// timed one's, so between two of them lie exactly half the ratio of the
// timed input's periods; the read that sees a check edge sees the timed
// input in the phase that edge began, unless that phase held no read.
struct ChainCheck {
    bool seen = false;
    std::uint32_t firstFalls = 0;
    std::uint32_t lastFalls = 0;
    std::uint32_t edges = 0;  // from the first to the last

    void note(std::uint32_t timedFalls)
    {
        if (seen) {
            ++edges;
        } else {
            firstFalls = timedFalls;
            seen = true;
        }
        lastFalls = timedFalls;
    }
};

// The last poll while timing.
struct LastPoll {
    std::uint64_t readNs = 0;  // the bus's clock after the read that led to it
    SubTicks point{};          // its point, as the fits take it
    bool signal = false;       // for the signal's edge
    bool reference = false;    // for the reference's
};

struct JointRun {
    GateRun gate;
    Dither dither{};
    double accessNs = 0;              // one port access, as the last reading found it
    double expectedReferenceHz = 0;
    double signalHzAtInput = 0;       // the last reading's, at the input timed; 0: not known
    Between between = Between::NOTHING;  // since the last read
    EdgeMarks marks{};
    GateClose close{};
    LastPoll poll{};
    std::uint64_t longestReadGapNs = 0;  // the longest stretch from a read to the next across a poll, less its wait
    SignalInput signal{};
    bool signalFallsHaveRoom = false;  // its phases leave room for a poll at each edge (fallsHaveRoom)
    TimedInput reference{};
    LevelTracker check{};  // the next more divided input than the one timed, counted beside it
    ChainCheck chain{};
};

}  // namespace measure
