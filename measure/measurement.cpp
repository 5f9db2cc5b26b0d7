#include "measure/measurement.h"

#include <optional>

#include "measure/fitted_fields.h"
#include "measure/gate_run.h"
#include "measure/gate_timer.h"
#include "measure/line_fit.h"
#include "platform/pc_hardware.h"

namespace measure {

namespace pc = platform::pc;
using counter::MeasurementRecord;

const std::array<InputEntry, counter::INPUT_COUNT> inputTable = {{
    {pc::STATUS_SIGNAL_UNDIVIDED, 1},
    {pc::STATUS_SIGNAL_DIV64, 64},
    {pc::STATUS_SIGNAL_DIV4096, 4096},
    {pc::STATUS_REFERENCE_DIV1024, 1},
}};

namespace {

struct PeriodCount {
    std::uint16_t low = 0;
    std::uint16_t high = 0;  // carried into when the low half wraps
};

std::uint32_t total(PeriodCount count) { return static_cast<std::uint32_t>(count.high) * 65536u + count.low; }

// One measurement in progress: the gate on its input, and the polls inside it.
struct Run {
    GateRun gate;
    LineFit fit{};  // the polls inside the gate
};

// A poll inside the gate, which is also a point of the fit.
bool pollCounting(Run& run, PeriodCount count)
{
    if (!pollTimer(run.gate)) return false;
    notePoll(run.gate, run.gate.bus.clockNs());
    addFitPoint(run.fit, total(count), exactTicks(run.gate.timer));
    return true;
}

void countPeriod(PeriodCount& count)
{
    if (++count.low == 0) ++count.high;
}

// One period: the poll in its high phase, counted on its falling edge.
bool countOnePeriod(Run& run, PeriodCount& count)
{
    if (!waitForLevel(run.gate, true) || !pollCounting(run, count) || !waitForLevel(run.gate, false)) return false;
    countPeriod(count);
    return true;
}

// Counts whole periods with the timer running until the gate time is over,
// then the last one, on whose falling edge the timer stops. False when the
// signal or the timer stopped first.
bool countUntilGateCloses(Run& run, PeriodCount& count, std::uint8_t gateOffValue)
{
    do {
        if (!countOnePeriod(run, count)) return false;
    } while (run.gate.timer.gateLimit != 0);

    if (!waitForLevel(run.gate, true) || !pollCounting(run, count) || !waitForLevel(run.gate, false)) return false;
    run.gate.bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
    countPeriod(count);
    return true;
}

// Synchronises, then times whole periods from one falling edge to the first
// falling edge after the gate time. The count is 0 when synchronisation
// found no signal, or the signal or the timer stopped: nothing counted
// inside a gate that stopped is whole.
PeriodCount countPeriods(Run& run, GateStretch& stretch)
{
    const std::optional<GateStart> start = startOnFallingEdge(run.gate, stretch);
    if (!start) return {};
    PeriodCount count;
    const bool whole = countUntilGateCloses(run, count, start->gateOffValue);
    finishStretch(run.gate, stretch, whole, start->gateOffValue);
    return whole ? count : PeriodCount{};
}

// The least-squares reading beside the classic one; the classic one where
// the fit has too few polls.
void fillFittedReading(MeasurementRecord& record, const Run& run, const MeasurementSetup& setup)
{
    record.fittedHz = record.classicHz;
    record.fitted = false;
    if (record.end != counter::END_COMPLETE) return;
    const GateStretch stretch{.startNs = record.startNs,
                              .stopNs = record.stopNs,
                              .statusReads = record.statusReads,
                              .timerPolls = record.timerPolls};
    const ExactTicks stopTicks = exactTicksOf(run.gate.timer);
    const long double perAccess = ticksPerAccess(stretch, stopTicks);
    const auto slope = fitSlope(run.fit, record.periods, stopTicks.value, perAccess);
    if (slope) setFittedFields(record, *slope, setup.fitCorrection, inputTable[setup.input].prescale);
}

}  // namespace

// Intermediates in long double, each stored step rounded to float: the precision the classic reading is defined at.
float frequencyFromCount(std::uint32_t periods, std::uint32_t ticks, const MeasurementSetup& setup)
{
    const float seconds = static_cast<float>(static_cast<long double>(ticks) * SECONDS_PER_TIMER_TICK);
    const float perSecond = static_cast<float>(1.0L / seconds);
    float frequency = static_cast<float>(static_cast<long double>(periods) * perSecond * setup.correction);
    const std::uint16_t prescale = inputTable[setup.input].prescale;
    if (prescale != 1) frequency = static_cast<float>(static_cast<long double>(frequency) * prescale);
    return frequency;
}

MeasurementRecord measureInput(platform::Bus& bus, const MeasurementSetup& setup)
{
    Run run{.gate = {.bus = bus,
                     .port = setup.statusPort,
                     .mask = inputTable[setup.input].statusMask,
                     .watchdogSpan = WatchdogSpan::SINCE_FIRST_TIMED_POLL,
                     .stopRequested = setup.stopRequested}};
    run.gate.timer.gateLimit = gateLimitFor(setup.gateSeconds);
    GateStretch stretch;
    bus.disableInterrupts();
    const PeriodCount count = countPeriods(run, stretch);
    bus.enableInterrupts();

    const std::uint32_t periods = total(count);
    const std::uint32_t ticks = elapsedTicks(run.gate.timer);
    const float classic = periods != 0 ? frequencyFromCount(periods, ticks, setup) : 0.0f;
    MeasurementRecord record{.end = run.gate.end,
                             .periods = periods,
                             .ticks = ticks,
                             .statusReads = stretch.statusReads,
                             .timerPolls = stretch.timerPolls,
                             .startNs = stretch.startNs,
                             .stopNs = stretch.stopNs,
                             .classicHz = classic,
                             .inputDivider = inputTable[setup.input].prescale,
                             .longestPollGapNs = run.gate.longestPollGapNs,
                             .pollsEachPeriod = true};
    fillFittedReading(record, run, setup);
    return record;
}

}  // namespace measure
