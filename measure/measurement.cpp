#include "measure/measurement.h"

#include "measure/gate_timer.h"
#include <algorithm>

#include "measure/line_fit.h"
#include "platform/pc_hardware.h"

namespace measure {

namespace pc = platform::pc;
using counter::MeasurementEnd;
using counter::MeasurementRecord;

const std::array<InputEntry, counter::INPUT_COUNT> inputTable = {{
    {pc::STATUS_SIGNAL_UNDIVIDED, 1},
    {pc::STATUS_SIGNAL_DIV64, 64},
    {pc::STATUS_SIGNAL_DIV4096, 4096},
    {pc::STATUS_REFERENCE_DIV1024, 1},
}};

namespace {

enum Level : bool { LOW = false, HIGH = true };

constexpr long double NS_PER_TIMER_CYCLE = SECONDS_PER_TIMER_CYCLE * 1e9L;

struct PeriodCount {
    std::uint16_t low = 0;
    std::uint16_t high = 0;  // carried into when the low half wraps
};

std::uint32_t total(PeriodCount count) { return static_cast<std::uint32_t>(count.high) * 65536u + count.low; }

// One measurement in progress: the input, held in registers for the tight
// loops, its gate timer, and the tallies of what it has read.
struct Run {
    platform::Bus& bus;
    std::uint16_t port;
    std::uint16_t mask;
    bool (*stopRequested)();
    GateTimer timer{};
    MeasurementEnd end = counter::END_COMPLETE;
    std::uint32_t statusReads = 0;
    std::uint32_t timerPolls = 0;
    std::uint16_t wrapsAtMark = 0;      // wrapCounter when the timer was armed or last seen to wrap
    std::uint64_t accessesAtMark = 0;   // port accesses by then
    bool timing = false;                // the timer has started on an edge: polls are once per period
    std::uint64_t firstPollNs = 0;      // bus().clockNs() at the first poll of the timed stretch
    std::uint64_t lastPollNs = 0;       // bus().clockNs() at the timer's start, then at the last poll
    std::uint64_t longestPollGapNs = 0; // the longest stretch without a poll while timing
    LineFit fit{};                      // the polls inside the gate
};

std::uint64_t accesses(const Run& run)
{
    return run.statusReads + static_cast<std::uint64_t>(run.timerPolls) * ACCESSES_PER_POLL;
}

void armTimer(Run& run)
{
    armGateTimer(run.bus, run.timer);
    run.wrapsAtMark = run.timer.wrapCounter;
    run.accessesAtMark = accesses(run);
}

bool inputIs(const Run& run, Level level) { return ((run.bus.readPort(run.port) & run.mask) != 0) == level; }

// A tight loop of one status read and one test. Gives up after
// MAX_READS_PER_WAIT reads, when the signal has stopped.
bool waitFor(Run& run, Level level)
{
    for (std::uint32_t left = MAX_READS_PER_WAIT; left != 0; --left) {
        if (inputIs(run, level)) {
            run.statusReads += MAX_READS_PER_WAIT - left + 1;
            return true;
        }
    }
    run.statusReads += MAX_READS_PER_WAIT;
    run.end = counter::END_STOPPED;
    return false;
}

// Why a timer seen not to wrap gave up. While timing, the timer is polled
// once per input period: when those polls came more than a timer cycle
// apart on the machine's clock, the timer may well count and only its wraps
// went unseen (an input below its range, whose period can be close to a
// whole number of cycles). Otherwise it was polled often enough and does
// not count. No poll while timing before this one: the input's first period
// outlasted the bound, far longer than a cycle.
MeasurementEnd unseenWrapsEnd(const Run& run)
{
    if (!run.timing) return counter::END_TIMER_DEAD;
    if (run.fit.points == 0) return counter::END_UNDER_RANGE;
    const long double meanGapNs = static_cast<long double>(run.bus.clockNs() - run.firstPollNs) / run.fit.points;
    return meanGapNs > NS_PER_TIMER_CYCLE ? counter::END_UNDER_RANGE : counter::END_TIMER_DEAD;
}

// Polls the gate timer. False when it has not wrapped for
// MAX_ACCESSES_WITHOUT_WRAP port accesses, or when the setup asked to stop.
bool pollTimer(Run& run)
{
    if (run.stopRequested != nullptr && run.stopRequested()) {
        run.end = counter::END_ENDING;
        return false;
    }
    pollGateTimer(run.bus, run.timer);
    ++run.timerPolls;
    if (run.timer.wrapCounter != run.wrapsAtMark) {
        run.wrapsAtMark = run.timer.wrapCounter;
        run.accessesAtMark = accesses(run);
        return true;
    }
    if (accesses(run) - run.accessesAtMark < MAX_ACCESSES_WITHOUT_WRAP) return true;
    run.end = unseenWrapsEnd(run);
    return false;
}

// The machine's clock at a poll while timing, and the longest stretch
// without one so far: the program that lost the CPU inside the gate
// (stopped, or kept off it) missed periods and maybe wraps there.
std::uint64_t notePollGap(Run& run)
{
    const std::uint64_t now = run.bus.clockNs();
    run.longestPollGapNs = std::max(run.longestPollGapNs, now - run.lastPollNs);
    run.lastPollNs = now;
    return now;
}

// A poll inside the gate, which is also a point of the fit.
bool pollCounting(Run& run, PeriodCount count)
{
    if (!pollTimer(run)) return false;
    const std::uint64_t now = notePollGap(run);
    if (run.fit.points == 0) run.firstPollNs = now;
    addFitPoint(run.fit, total(count), exactTicks(run.timer));
    return true;
}

// The wait of the synchronisation, polling the gate timer before every read;
// gives up when the gate time is over or the timer does not count.
bool waitForPolling(Run& run, Level level)
{
    for (;;) {
        if (!pollTimer(run)) return false;
        if (run.timer.gateLimit == 0) {
            run.end = counter::END_NO_SIGNAL;
            return false;
        }
        ++run.statusReads;
        if (inputIs(run, level)) return true;
    }
}

void countPeriod(PeriodCount& count)
{
    if (++count.low == 0) ++count.high;
}

// One period: the poll in its high phase, counted on its falling edge.
bool countOnePeriod(Run& run, PeriodCount& count)
{
    if (!waitFor(run, HIGH) || !pollCounting(run, count) || !waitFor(run, LOW)) return false;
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
    } while (run.timer.gateLimit != 0);

    if (!waitFor(run, HIGH) || !pollCounting(run, count) || !waitFor(run, LOW)) return false;
    run.bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
    countPeriod(count);
    return true;
}

// The stretch from the timer's start to its stop, as the record keeps it.
// The tallies hold the run's own at the start until noteStop takes the
// difference. The clock is read after each gate write, never between an
// edge and its write, where on real ports it would delay the start.
struct TimedStretch {
    std::uint64_t startNs = 0;
    std::uint64_t stopNs = 0;
    std::uint32_t statusReads = 0;
    std::uint32_t timerPolls = 0;
};

void noteStop(Run& run, TimedStretch& stretch)
{
    stretch.stopNs = run.bus.clockNs();
    run.longestPollGapNs = std::max(run.longestPollGapNs, stretch.stopNs - run.lastPollNs);
    stretch.statusReads = run.statusReads - stretch.statusReads;
    stretch.timerPolls = run.timerPolls - stretch.timerPolls;
}

// Synchronises, then times whole periods from one falling edge to the first
// falling edge after the gate time. The count is 0 when synchronisation
// found no signal, or the signal or the timer stopped.
PeriodCount countPeriods(Run& run, TimedStretch& stretch)
{
    platform::Bus& bus = run.bus;
    armTimer(run);
    gateTimerOn(bus);
    if (!waitForPolling(run, HIGH) || !waitForPolling(run, LOW)) {
        gateTimerOff(bus);
        return {};
    }

    armTimer(run);
    const std::uint8_t gateOnValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE;
    if (!waitFor(run, HIGH) || !waitFor(run, LOW)) return {};  // the timer has not started yet
    bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOnValue);
    stretch.startNs = bus.clockNs();
    run.lastPollNs = stretch.startNs;
    stretch.statusReads = run.statusReads;
    stretch.timerPolls = run.timerPolls;
    run.timing = true;
    const std::uint8_t gateOffValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF;

    PeriodCount count;
    if (countUntilGateCloses(run, count, gateOffValue)) {
        noteStop(run, stretch);
        pollGateTimer(bus, run.timer);  // takes the stopped count
        return count;
    }
    // The signal or the timer stopped inside the gate: nothing counted is whole.
    bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
    noteStop(run, stretch);
    return {};
}

// The least-squares reading beside the classic one; the classic one where
// the fit has too few polls. Never through a float.
void fillFittedReading(MeasurementRecord& record, const Run& run, const MeasurementSetup& setup)
{
    record.fittedHz = record.classicHz;
    record.fitted = false;
    if (record.end != counter::END_COMPLETE) return;
    const std::uint64_t accessCount = record.statusReads + static_cast<std::uint64_t>(record.timerPolls) * ACCESSES_PER_POLL;
    const std::uint32_t stopTicks = exactTicks(run.timer);
    const long double ticksPerAccess = accessCount == 0 ? 0.0L : static_cast<long double>(stopTicks) / accessCount;
    const auto slope = fitSlope(run.fit, record.periods, stopTicks, ticksPerAccess);
    if (!slope) return;
    const long double hz = 1.0L / (slope->ticksPerPeriod * static_cast<long double>(SECONDS_PER_TIMER_TICK));
    record.fittedHz = static_cast<double>(hz * setup.fitCorrection * inputTable[setup.input].prescale);
    record.fittedUncertainty = static_cast<double>(slope->standardError / slope->ticksPerPeriod);
    record.fitted = true;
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
    Run run{bus, setup.statusPort, inputTable[setup.input].statusMask, setup.stopRequested};
    run.timer.gateLimit = gateLimitFor(setup.gateSeconds);
    TimedStretch stretch;
    bus.disableInterrupts();
    const PeriodCount count = countPeriods(run, stretch);
    bus.enableInterrupts();

    const std::uint32_t periods = total(count);
    const std::uint32_t ticks = elapsedTicks(run.timer);
    const float classic = periods != 0 ? frequencyFromCount(periods, ticks, setup) : 0.0f;
    MeasurementRecord record{run.end, periods, ticks, stretch.statusReads, stretch.timerPolls,
                             stretch.startNs, stretch.stopNs, classic, 0.0, false};
    record.longestPollGapNs = run.longestPollGapNs;
    record.pollsEachPeriod = true;
    record.inputDivider = inputTable[setup.input].prescale;
    fillFittedReading(record, run, setup);
    return record;
}

}  // namespace measure
