#include "measure/pass_verdict.h"

#include <cmath>
#include <cstdint>

#include "measure/gate_timer.h"
#include "measure/measurement.h"
#include "measure/timer_units.h"

namespace measure {

namespace {

using counter::MeasurementRecord;

// The timer's ticks may fall short of the machine's clock by whole timer
// cycles when polls were more than a cycle apart; anything short of half a
// cycle is the clock's own inaccuracy and the few accesses around the start
// and the stop.
constexpr double LOST_WRAP_TOLERANCE_NS = static_cast<double>(NS_PER_TIMER_CYCLE) / 2;

// A whole period can pass unseen when a half period is shorter than the
// longest gap between two status reads of the counting loop: the timer poll
// in the high phase and the read after it.
constexpr std::uint64_t MIN_ACCESSES_PER_PERIOD = 2 * (ACCESSES_PER_POLL + 1);

bool completed(const MeasurementRecord& record) { return record.end == counter::END_COMPLETE; }

// The length of a timer tick on the machine's clock: from the reference's
// measurement of the same pass, a fast input that loses no wraps, so that a
// timer crystal far off its nominal rate is not taken for lost wraps; the
// nominal tick when the reference gave nothing.
double timerTickNs(const MeasurementRecord& reference)
{
    if (!completed(reference) || reference.ticks == 0 || reference.stopNs <= reference.startNs)
        return NS_PER_TIMER_TICK;
    return static_cast<double>(reference.stopNs - reference.startNs) / reference.ticks;
}

bool wrapsLost(const MeasurementRecord& signal, const MeasurementRecord& reference)
{
    const double clockNs = static_cast<double>(signal.stopNs) - static_cast<double>(signal.startNs);
    const double timedNs = signal.ticks * timerTickNs(reference);
    return clockNs - timedNs > LOST_WRAP_TOLERANCE_NS;
}

bool edgesOutran(const MeasurementRecord& signal)
{
    return portAccesses(signal.statusReads, signal.timerPolls).value < MIN_ACCESSES_PER_PERIOD * signal.periods;
}

// Polls once a period come a period apart, one and a half at most where a
// poll came late in its high phase; an unseen period makes it two at least.
constexpr double LOST_PERIOD_GAP = 1.75;

bool periodsLost(const MeasurementRecord& record)
{
    if (!record.pollsEachPeriod || record.periods == 0 || edgesOutran(record)) return false;
    const double periodNs = static_cast<double>(record.stopNs - record.startNs) / record.periods;
    return static_cast<double>(record.longestPollGapNs) > LOST_PERIOD_GAP * periodNs;
}

}  // namespace

bool gateInterrupted(const MeasurementRecord& record)
{
    constexpr double cycleNs = static_cast<double>(NS_PER_TIMER_CYCLE);
    if (record.end == counter::END_ENDING) return true;
    if (!completed(record) || record.stopNs <= record.startNs) return false;
    if (periodsLost(record)) return true;
    const double meanGapNs = static_cast<double>(record.stopNs - record.startNs) / (record.timerPolls + 1.0);
    return static_cast<double>(record.longestPollGapNs) > cycleNs && meanGapNs <= cycleNs / 2;
}

bool passInterrupted(const MeasurementRecord& signal, const MeasurementRecord& reference)
{
    return gateInterrupted(signal) || gateInterrupted(reference);
}

unsigned passFlags(const MeasurementRecord& signal, const MeasurementRecord& reference, bool sectionsProtected)
{
    unsigned flags = 0;
    if (signal.end == counter::END_NO_SIGNAL) flags |= FLAG_NO_SIGNAL;
    if (signal.end == counter::END_STOPPED) flags |= FLAG_STOPPED;
    if (signal.end == counter::END_TIMER_DEAD || reference.end == counter::END_TIMER_DEAD) flags |= FLAG_NO_TIMER;
    // A lost CPU explains the lost wraps and edges: the pass is interrupted,
    // neither under- nor over-range.
    const bool interrupted = passInterrupted(signal, reference);
    if (interrupted) {
        flags |= FLAG_INTERRUPTED;
    } else if (signal.end == counter::END_UNDER_RANGE || (completed(signal) && wrapsLost(signal, reference))) {
        flags |= FLAG_UNDER_RANGE;
    }
    if (completed(signal) && (edgesOutran(signal) || (signal.edgesLost && !interrupted))) flags |= FLAG_OVER_RANGE;
    // A reference that was there but untimed, beside no signal, is no fault of its own.
    if (!completed(reference) && reference.end != counter::END_UNTIMED) flags |= FLAG_NO_REFERENCE;
    if (!sectionsProtected) flags |= FLAG_NOT_REALTIME;
    return flags;
}

unsigned shownValueFlags(double shownHz) { return std::isfinite(shownHz) ? 0u : FLAG_OVERFLOW; }

}  // namespace measure
