/*
 * Runs the shared parts of a gate on one GateRun, which carries the timer, the tallies and the
 * reason for giving up. startOnFallingEdge synchronises with polled waits, arms the timer again
 * and starts it on an edge found by tight waits. The caller's loop then polls through pollTimer,
 * whose watchdog measures port accesses since the last mark, and finishStretch turns the start
 * tallies into differences. A false or empty result leaves its cause in run.end.
 */
#include "measure/gate_run.h"

#include <algorithm>

#include "measure/measurement.h"
#include "platform/pc_hardware.h"

namespace measure {

namespace pc = platform::pc;
using counter::MeasurementEnd;

PortAccesses accesses(const GateRun& run) { return portAccesses(run.statusReads, run.timerPolls); }

namespace {

// The watchdog's new starting point; all four values are taken together so that later differences
// cover the same stretch.
void mark(GateRun& run)
{
    run.wrapsAtMark = run.timer.wrapCounter;
    run.accessesAtMark = accesses(run).value;
    run.pollsAtMark = run.timerPolls;
    run.nsAtMark = run.bus.clockNs();
}

void arm(GateRun& run)
{
    armGateTimer(run.bus, run.timer);
    mark(run);
}

MeasurementEnd watchdogEnd(const GateRun& run)
{
    const std::uint64_t nowNs = run.bus.clockNs();
    // The two spans differ only in where they begin: at the last wrap or arming, or at the first
    // timed poll.
    if (run.watchdogSpan == WatchdogSpan::SINCE_LAST_WRAP)
        return wrapsUnseenEnd(run.timing, nowNs - run.nsAtMark, run.timerPolls - run.pollsAtMark);
    return wrapsUnseenEnd(run.timing, nowNs - run.firstTimedPollNs, run.timedPolls);
}

// A read of the waits, with the watched level's changes noted.
std::uint8_t readWaiting(GateRun& run)
{
    const std::uint8_t status = readStatus(run);
    WaitWatch& watch = run.waitWatch;
    const bool high = (status & watch.mask) != 0;
    // The first read has nothing to compare with, so it only sets the level.
    if (watch.reads++ != 0 && high != watch.high) watch.moved = true;
    watch.high = high;
    return status;
}

bool shows(const GateRun& run, std::uint8_t status, bool high) { return ((status & run.mask) != 0) == high; }

// The synchronisation's wait for a level of the input, polling the timer
// before every read; gives up when the gate time is over.
bool waitPolling(GateRun& run, bool high)
{
    for (;;) {
        if (!pollTimer(run)) return false;
        // Here the gate limit bounds the search for a signal, before any timing has begun.
        if (run.timer.gateLimit == 0) {
            run.end = counter::END_NO_SIGNAL;
            return false;
        }
        if (shows(run, readWaiting(run), high)) return true;
    }
}

}  // namespace

std::optional<std::uint8_t> waitForLevel(GateRun& run, bool high)
{
    // Counted in reads, not time, because the timer is not polled here and could not end the wait.
    for (std::uint32_t left = MAX_READS_PER_WAIT; left != 0; --left) {
        const std::uint8_t status = readWaiting(run);
        if (shows(run, status, high)) return status;
    }
    run.end = counter::END_STOPPED;
    return std::nullopt;
}

MeasurementEnd wrapsUnseenEnd(bool timing, std::uint64_t spanNs, std::uint64_t polls)
{
    if (!timing) return counter::END_TIMER_DEAD;
    if (polls == 0) return counter::END_UNDER_RANGE;
    // While timing, 10 polls over 1 s lie 100 ms apart, longer than a cycle of about 55 ms, so
    // wraps may have been missed: under range. With 100 polls the gap is 10 ms, and the timer is
    // taken as dead.
    const long double meanGapNs = static_cast<long double>(spanNs) / static_cast<long double>(polls);
    return meanGapNs > NS_PER_TIMER_CYCLE ? counter::END_UNDER_RANGE : counter::END_TIMER_DEAD;
}

bool pollTimer(GateRun& run)
{
    if (run.stopRequested != nullptr && run.stopRequested()) {
        run.end = counter::END_ENDING;
        return false;
    }
    pollGateTimer(run.bus, run.timer);
    ++run.timerPolls;
    // Any change of the counter shows that the timer runs, so the watchdog starts afresh.
    if (run.timer.wrapCounter != run.wrapsAtMark) {
        mark(run);
        return true;
    }
    if (accesses(run).value - run.accessesAtMark < MAX_ACCESSES_WITHOUT_WRAP) return true;
    run.end = watchdogEnd(run);
    return false;
}

void notePoll(GateRun& run, std::uint64_t ns)
{
    if (run.timedPolls++ == 0) run.firstTimedPollNs = ns;
    // lastPollNs holds the timer's start before the first poll, so the stretch up to that poll
    // counts as a gap too.
    run.longestPollGapNs = std::max(run.longestPollGapNs, ns - run.lastPollNs);
    run.lastPollNs = ns;
}

std::optional<GateStart> startOnFallingEdge(GateRun& run, GateStretch& stretch)
{
    platform::Bus& bus = run.bus;
    arm(run);
    gateTimerOn(bus);
    if (!waitPolling(run, true) || !waitPolling(run, false)) {
        gateTimerOff(bus);
        return std::nullopt;
    }
    // Armed again so that the ticks and wraps of the synchronisation do not enter the timed count.
    arm(run);
    // Read ahead of the edge, so that only one port write lies between seeing the fall and
    // starting the timer.
    const std::uint8_t gateOnValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE;
    if (!waitForLevel(run, true)) return std::nullopt;  // the timer has not started yet
    const std::optional<std::uint8_t> edge = waitForLevel(run, false);
    if (!edge) return std::nullopt;
    bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOnValue);
    // Holds the tallies at the start for now; finishStretch subtracts them from the final ones.
    stretch = {.startNs = bus.clockNs(), .statusReads = run.statusReads, .timerPolls = run.timerPolls};
    run.timing = true;
    run.lastPollNs = stretch.startNs;
    const std::uint8_t gateOffValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF;
    return GateStart{.edgeStatus = *edge, .gateOffValue = gateOffValue};
}

void finishStretch(GateRun& run, GateStretch& stretch, bool whole, std::uint8_t gateOffValue)
{
    // A whole gate was already stopped on its closing edge; a second write here would add nothing.
    if (!whole) run.bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
    stretch.stopNs = run.bus.clockNs();
    // The stretch from the last poll to the stop is a gap as well, though no poll ends it.
    run.longestPollGapNs = std::max(run.longestPollGapNs, stretch.stopNs - run.lastPollNs);
    stretch.statusReads = run.statusReads - stretch.statusReads;
    stretch.timerPolls = run.timerPolls - stretch.timerPolls;
    // Polled directly and after the tallies, so this read of the stopped count is not among the
    // stretch's accesses.
    if (whole) pollGateTimer(run.bus, run.timer);  // takes the stopped count
}

long double ticksPerAccess(const GateStretch& stretch, ExactTicks ticks)
{
    const PortAccesses count = portAccesses(stretch.statusReads, stretch.timerPolls);
    const std::uint64_t spanNs = stretch.stopNs - stretch.startNs;
    if (count.value == 0 || spanNs == 0) return 0.0L;
    // With 1000 ticks, a fifth of the time paused and 800 accesses, 1000 * 0.8 / 800 gives 1 tick
    // per access.
    const long double accessShare =
        1.0L - static_cast<long double>(stretch.pausedNs) / static_cast<long double>(spanNs);
    return static_cast<long double>(ticks.value) * accessShare / static_cast<long double>(count.value);
}

}  // namespace measure
