// One gate of either loop, the classic one (measurement.cpp) and the joint
// one (joint_gate.cpp), as far as they are the same: the bus and the status
// port, the gate timer and its watchdog, the tallies of port accesses, the
// longest stretch without a poll, the synchronisation on the input and the
// timer's start on one of its falling edges, and its stop.
#pragma once

#include <cstdint>
#include <optional>

#include "measure/gate_timer.h"
#include "measure/timer_units.h"
#include "platform/bus.h"
#include "state/measurement_record.h"

namespace measure {

// What a watchdog that sees the timer not wrap takes the polls' mean gap
// from: the classic loop's from the first poll of the timed stretch on (it
// polls once a period), the joint loop's from its last wrap on (or its
// arming). Either way the same rule then tells a dead timer from one whose
// wraps went unseen (wrapsUnseenEnd).
enum class WatchdogSpan : std::uint8_t { SINCE_FIRST_TIMED_POLL, SINCE_LAST_WRAP };

// A level watched on every read of the waits (mask 0: none): whether it
// changed between two of them.
struct WaitWatch {
    std::uint8_t mask = 0;
    bool high = false;
    bool moved = false;
    std::uint32_t reads = 0;
};

struct GateRun {
    platform::Bus& bus;
    std::uint16_t port;
    std::uint8_t mask;           // the input synchronised on and timed
    WatchdogSpan watchdogSpan;
    bool (*stopRequested)() = nullptr;  // asked at every poll; nullptr: never asked to stop
    GateTimer timer{};
    counter::MeasurementEnd end = counter::END_COMPLETE;
    std::uint32_t statusReads = 0;
    std::uint32_t timerPolls = 0;
    std::uint16_t wrapsAtMark = 0;      // wrapCounter when the timer was armed or last seen to wrap
    std::uint64_t accessesAtMark = 0;   // port accesses by then
    std::uint64_t pollsAtMark = 0;      // polls by then
    std::uint64_t nsAtMark = 0;         // the bus's clock then
    bool timing = false;                // the timer has started on an edge
    std::uint32_t timedPolls = 0;       // polls noted while timing
    std::uint64_t firstTimedPollNs = 0; // the bus's clock at the first of them
    std::uint64_t lastPollNs = 0;       // the timer's start, then the last poll noted
    std::uint64_t longestPollGapNs = 0; // the longest stretch without a poll while timing
    WaitWatch waitWatch{};
};

PortAccesses accesses(const GateRun& run);

// Why a watchdog that saw the timer not wrap gave up: polls `polls` over
// `spanNs` more than a timer cycle apart on the bus's clock, while timing,
// may have missed the wraps of a timer that counts (an input below its
// range, whose period can be close to a whole number of cycles); else the
// timer was polled often enough and does not count. No poll in the span: the
// input's period outlasted the bound, far longer than a cycle.
counter::MeasurementEnd wrapsUnseenEnd(bool timing, std::uint64_t spanNs, std::uint64_t polls);

// Polls the timer. False when a stop was requested, or when it has not
// wrapped for MAX_ACCESSES_WITHOUT_WRAP port accesses (run.end says which).
bool pollTimer(GateRun& run);

// One status read, counted.
inline std::uint8_t readStatus(GateRun& run)
{
    ++run.statusReads;
    return run.bus.readPort(run.port);
}

// A tight wait for a level of the input, without polls; the status byte
// that showed it. Gives up after MAX_READS_PER_WAIT reads, when the signal
// has stopped.
std::optional<std::uint8_t> waitForLevel(GateRun& run, bool high);

// The bus's clock at a poll while timing, and the longest stretch without
// one so far: a program that lost the CPU inside the gate (stopped, or kept
// off it) missed periods and maybe wraps there.
void notePoll(GateRun& run, std::uint64_t ns);

// The stretch from the timer's start to its stop, as the records keep it.
// The clock is read after each gate write, never between an edge and its
// write, where on real ports it would delay the start.
struct GateStretch {
    std::uint64_t startNs = 0;
    std::uint64_t stopNs = 0;
    std::uint32_t statusReads = 0;
    std::uint32_t timerPolls = 0;
    std::uint64_t pausedNs = 0;  // the pauses the loop took, on the bus's clock
};

// Synchronises on the input (a rise, then a fall, polling the timer before
// every read, for the gate time at most), arms the timer again and starts
// it on the next falling edge, with the stretch's start noted. The status
// byte that saw that edge, and the value that stops the timer; nothing when
// no signal came or the signal or the timer stopped (run.end says which).
struct GateStart {
    std::uint8_t edgeStatus = 0;
    std::uint8_t gateOffValue = 0;
};
std::optional<GateStart> startOnFallingEdge(GateRun& run, GateStretch& stretch);

// The stop: the timer stopped on the closing edge when the gate is `whole`
// (and the stopped count taken), by `gateOffValue` here otherwise; the
// stretch's end and tallies noted.
void finishStretch(GateRun& run, GateStretch& stretch, bool whole, std::uint8_t gateOffValue);

// The ticks of one port access over the stretch: its ticks, less the share
// of its time the pauses took, over its accesses. 0 without either.
long double ticksPerAccess(const GateStretch& stretch, ExactTicks ticks);

}  // namespace measure
