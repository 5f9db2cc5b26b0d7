// What one measurement of an input saw: how it ended, the raw count and
// time, how often the status register and the timer were read, the
// machine's clock around the timed stretch, and the readings made of them.
// The measurement returns it; the screens, the reading log and the benches
// read it.
#pragma once

#include <cstdint>

namespace counter {

enum MeasurementEnd : std::uint8_t {
    END_COMPLETE,    // the timer stopped on a falling edge after the gate time: count and time are whole
    END_NO_SIGNAL,   // synchronisation found no edge: the reading is 0
    END_STOPPED,     // the signal stopped inside the gate: the reading is 0
    END_TIMER_DEAD,  // the timer never closed the gate (it does not count): the reading is 0
    END_UNDER_RANGE, // polls inside the gate came more than a timer cycle apart, so its wraps went unseen
                     // and the gate could not close: the reading is 0
    END_ENDING,      // an ending signal came (Ctrl-C, SIGTERM ...): the gate was ended, the program leaves
    END_UNTIMED,     // the reference beside a signal that came not or stopped (the joint gate): it changed
                     // level, but is timed only while the signal is followed
};

struct MeasurementRecord {
    MeasurementEnd end = END_NO_SIGNAL;
    std::uint32_t periods = 0;      // whole periods timed (0 unless END_COMPLETE)
    std::uint32_t ticks = 0;        // the gate timer's elapsed ticks after the stop
    std::uint32_t statusReads = 0;  // status-register reads from the timer's start to its stop
    std::uint32_t timerPolls = 0;   // gate-timer polls in that stretch
    std::uint64_t startNs = 0;      // the bus's clock just after the write that started the timer
    std::uint64_t stopNs = 0;       // the bus's clock just after the write that stopped it
    double classicHz = 0.0;         // the classic reading (a float's value): count over time, corrected, prescaled
    double fittedHz = 0.0;          // the least-squares reading; the classic one where no fit was possible
    bool fitted = false;            // fittedHz came from a fit (enough polls), not from the classic result
    double fittedUncertainty = 0.0; // the fitted reading's standard uncertainty, relative (0 without a fit)
    std::uint16_t inputDivider = 0; // the divider of the input counted: 1, 64 or 4096 (0 before any measurement)
    std::uint64_t longestPollGapNs = 0;  // the bus's clock: the longest stretch between polls while timing
    bool pollsEachPeriod = false;   // the loop polled once in every period counted (the edge-counting loop)
    std::uint64_t pausedNs = 0;     // the bus's clock: the joint gate's pauses while it timed, in which no port
                                    // was read (the pause after a poll and the wait before a timer latch);
                                    // the stretch's, in the reference's record too; 0 from the edge-counting loop

    // The joint gate's (fit mode): the input it timed lost edges and no more
    // divided one was timed instead, so its count fell short of its time.
    bool edgesLost = false;
    // The joint gate's: the divider of the most divided input that lost
    // edges in this range's gates so far, which the next gates time only
    // inputs more divided than (0: none lost).
    std::uint16_t edgesLostDivider = 0;
    // The joint gate's, on the bus's clock: the longest stretch from a status
    // read to the next across a timer poll, the wait before the poll left out.
    std::uint64_t longestReadGapNs = 0;
    // The joint gate's: the timed input's edge jitter, rms ns, as the
    // scatter of its rising-edge polls shows it (0: none seen, or too few polls).
    double edgeJitterNs = 0.0;
    // The joint gate's: the variance of the timed input's rising-edge polls
    // about their line, ns^2, pooled over this range's last gates, and the
    // degrees of freedom it rests on (0: none).
    double pollNoiseNs2 = 0.0;
    std::uint32_t pollNoiseDof = 0;

    bool operator==(const MeasurementRecord&) const = default;
};

}  // namespace counter
