#include "measure/joint_gate.h"

#include <algorithm>
#include <optional>

#include "measure/gate_timer.h"
#include "measure/line_fit.h"
#include "platform/noted_ending_signal.h"
#include "platform/pc_hardware.h"

namespace measure {

namespace pc = platform::pc;
using counter::MeasurementEnd;
using counter::MeasurementRecord;

namespace {

constexpr long double NS_PER_TIMER_CYCLE = SECONDS_PER_TIMER_CYCLE * 1e9L;

// The pause after the read that follows a poll lasts a pseudo-random
// fraction of one port access: the reads after every poll fall at a new
// place against the inputs' edges and the timer's ticks, so the
// quantisation errors of successive polls are independent even where a
// period is close to a whole number of accesses or ticks (whole extra reads
// would move the reads by whole accesses and leave the errors alike). The
// access is the last reading's; 1 us, an ISA port's, before one; never
// taken as longer than MAX_PAUSE_SPAN_NS.
constexpr double DEFAULT_PAUSE_SPAN_NS = 1000.0;
constexpr double MAX_PAUSE_SPAN_NS = 5000.0;

// What lay between the last status read and the next, besides the reads:
// the next read's edge is timed only after nothing, its lateness then being
// within one access. A pause right after the poll would lengthen the loop's
// longest gap between two reads, and with it the shortest period it follows;
// after the read that follows the poll it lengthens a gap of one access.
enum class Between : std::uint8_t { NOTHING, POLL, PAUSE };

// One input as the loop follows it: its level at the last read, the falling
// edges since the timer started, and its polls.
struct Track {
    std::uint8_t mask = 0;  // 0: not followed
    bool high = false;
    std::uint32_t falls = 0;
    LineFit fit{};
    std::uint32_t firstFalls = 0;  // falls at the first poll and at the last
    std::uint32_t lastFalls = 0;
    std::uint64_t firstNs = 0;     // the clock at the first poll and at the last
    std::uint64_t lastNs = 0;
    std::uint32_t firstElapsed = 0;  // elapsedTicks at the first poll and at the last
    std::uint32_t lastElapsed = 0;

    // Takes the level from a status byte; true on a rising edge.
    bool see(std::uint8_t status)
    {
        const bool now = (status & mask) != 0;
        const bool changed = now != high;
        high = now;
        if (changed && !now) ++falls;
        return changed && now;
    }
    void addPoll(const GateTimer& timer, std::uint64_t ns)
    {
        if (fit.points == 0) {
            firstFalls = falls;
            firstNs = ns;
            firstElapsed = elapsedTicks(timer);
        }
        lastFalls = falls;
        lastNs = ns;
        lastElapsed = elapsedTicks(timer);
        addFitPoint(fit, falls, exactTicks(timer));
    }
};

struct JointRun {
    platform::Bus& bus;
    std::uint16_t port;
    GateTimer timer{};
    MeasurementEnd end = counter::END_COMPLETE;
    std::uint32_t statusReads = 0;
    std::uint32_t timerPolls = 0;
    std::uint16_t wrapsAtMark = 0;
    std::uint64_t accessesAtMark = 0;
    std::uint64_t pollsAtMark = 0;
    std::uint64_t nsAtMark = 0;
    bool timing = false;
    Between between = Between::NOTHING;  // since the last read
    std::uint64_t pauseSpanNs = 0;       // a pause lasts a fraction of this
    std::uint64_t pauseDraw = 1;         // the pauses' xorshift generator, never 0
    std::uint64_t pausedNs = 0;          // the pauses while timing, on the bus's clock
    std::uint64_t lastPollNs = 0;        // the bus's clock at the last poll while timing (its start before one)
    std::uint64_t longestPollGapNs = 0;  // the longest stretch without a poll while timing
    Track signal{};
    Track reference{};
    Track own{};  // the range's own input, when it is not the one timed
};

std::uint64_t accesses(const JointRun& run)
{
    return run.statusReads + static_cast<std::uint64_t>(run.timerPolls) * ACCESSES_PER_POLL;
}

void mark(JointRun& run)
{
    run.wrapsAtMark = run.timer.wrapCounter;
    run.accessesAtMark = accesses(run);
    run.pollsAtMark = run.timerPolls;
    run.nsAtMark = run.bus.clockNs();
}

// Polls the timer; false when an ending signal came, or when it has not
// wrapped for MAX_ACCESSES_WITHOUT_WRAP accesses: dead, or (polls more than
// a cycle apart while timing) its wraps went unseen.
bool pollTimer(JointRun& run)
{
    if (platform::endingSignalNoted()) {
        run.end = counter::END_ENDING;
        return false;
    }
    pollGateTimer(run.bus, run.timer);
    ++run.timerPolls;
    if (run.timer.wrapCounter != run.wrapsAtMark) {
        mark(run);
        return true;
    }
    if (accesses(run) - run.accessesAtMark < MAX_ACCESSES_WITHOUT_WRAP) return true;
    const std::uint64_t polls = run.timerPolls - run.pollsAtMark;
    const long double gapNs = static_cast<long double>(run.bus.clockNs() - run.nsAtMark) / static_cast<long double>(polls);
    run.end = run.timing && gapNs > NS_PER_TIMER_CYCLE ? counter::END_UNDER_RANGE : counter::END_TIMER_DEAD;
    return false;
}

std::uint8_t readStatus(JointRun& run)
{
    ++run.statusReads;
    return run.bus.readPort(run.port);
}

// The synchronisation's wait for a level of the signal, polling the timer
// before every read; gives up when the gate time is over.
bool waitPolling(JointRun& run, bool high)
{
    for (;;) {
        if (!pollTimer(run)) return false;
        if (run.timer.gateLimit == 0) {
            run.end = counter::END_NO_SIGNAL;
            return false;
        }
        if (((readStatus(run) & run.signal.mask) != 0) == high) return true;
    }
}

// The longest stretch without a poll while timing, up to `ns`: a program
// that lost the CPU inside the gate missed periods and maybe wraps there.
void notePollGap(JointRun& run, std::uint64_t ns)
{
    run.longestPollGapNs = std::max(run.longestPollGapNs, ns - run.lastPollNs);
    run.lastPollNs = ns;
}

// Waits for a level of the signal; the status byte that showed it.
std::optional<std::uint8_t> waitFor(JointRun& run, bool high)
{
    for (std::uint32_t left = MAX_READS_PER_WAIT; left != 0; --left) {
        const std::uint8_t status = readStatus(run);
        if (((status & run.signal.mask) != 0) == high) return status;
    }
    run.end = counter::END_STOPPED;
    return std::nullopt;
}

// The next pause, in [0, pauseSpanNs).
std::uint64_t nextPauseNs(JointRun& run)
{
    std::uint64_t& x = run.pauseDraw;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return ((x >> 32) * run.pauseSpanNs) >> 32;
}

void pause(JointRun& run)
{
    const std::uint64_t before = run.bus.clockNs();
    run.bus.pauseNs(nextPauseNs(run));
    run.pausedNs += run.bus.clockNs() - before;
    run.between = Between::PAUSE;
}

// One status read of the timed stretch: the levels of all three inputs, a
// poll on a rising edge of the signal or the reference (one for both when
// they rise together), and a pause after the read that follows a poll
// until the gate time is over. True when the signal fell after the gate
// time, with the timer stopped on that edge.
// An edge seen by the read right after a poll, or after a pause, may have
// come at any time of it: such an edge is counted but not timed, since its
// lateness would follow the beat of the two inputs and not average away.
bool followOneRead(JointRun& run, std::uint8_t gateOffValue, bool& closing, std::uint32_t& quietReads)
{
    const Between between = run.between;
    run.between = Between::NOTHING;
    const std::uint8_t status = readStatus(run);
    const std::uint32_t fallsBefore = run.signal.falls;
    const bool signalRose = run.signal.see(status);
    if (run.signal.falls != fallsBefore && closing) {
        run.bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
        return true;
    }
    quietReads = signalRose || run.signal.falls != fallsBefore ? 0 : quietReads + 1;
    const bool referenceRose = run.reference.see(status);
    run.own.see(status);
    if (between == Between::POLL && !closing) pause(run);
    if (between != Between::NOTHING || (!signalRose && !referenceRose)) return false;
    run.between = Between::POLL;
    if (!pollTimer(run)) return false;
    const std::uint64_t ns = run.bus.clockNs();
    notePollGap(run, ns);
    if (signalRose) run.signal.addPoll(run.timer, ns);
    if (referenceRose) run.reference.addPoll(run.timer, ns);
    closing = closing || run.timer.gateLimit == 0;
    return false;
}

bool followUntilGateCloses(JointRun& run, std::uint8_t gateOffValue)
{
    bool closing = false;
    for (std::uint32_t quietReads = 0;;) {
        if (followOneRead(run, gateOffValue, closing, quietReads)) return true;
        if (run.end != counter::END_COMPLETE) return false;
        if (quietReads >= MAX_READS_PER_WAIT) {
            run.end = counter::END_STOPPED;
            return false;
        }
    }
}

struct Stretch {
    std::uint64_t startNs = 0, stopNs = 0;
    std::uint32_t statusReads = 0, timerPolls = 0;
    std::uint64_t pausedNs = 0;
};

// Synchronises on the signal, starts the timer on a falling edge and
// follows the inputs until the signal's first falling edge after the gate
// time. False when no signal came, or the signal or the timer stopped.
bool countJointly(JointRun& run, Stretch& stretch)
{
    platform::Bus& bus = run.bus;
    armGateTimer(bus, run.timer);
    mark(run);
    gateTimerOn(bus);
    if (!waitPolling(run, true) || !waitPolling(run, false)) {
        gateTimerOff(bus);
        return false;
    }
    armGateTimer(bus, run.timer);
    mark(run);
    const std::uint8_t gateOnValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE;
    if (!waitFor(run, true)) return false;
    const std::optional<std::uint8_t> edge = waitFor(run, false);
    if (!edge) return false;
    bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOnValue);
    stretch = {bus.clockNs(), 0, run.statusReads, run.timerPolls};
    run.timing = true;
    run.lastPollNs = stretch.startNs;
    for (Track* track : {&run.signal, &run.reference, &run.own}) track->high = (*edge & track->mask) != 0;
    const std::uint8_t gateOffValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF;
    const bool whole = followUntilGateCloses(run, gateOffValue);
    if (!whole) bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
    stretch.stopNs = bus.clockNs();
    notePollGap(run, stretch.stopNs);
    stretch.statusReads = run.statusReads - stretch.statusReads;
    stretch.timerPolls = run.timerPolls - stretch.timerPolls;
    stretch.pausedNs = run.pausedNs;
    if (whole) pollGateTimer(bus, run.timer);  // takes the stopped count
    return whole;
}

// The ticks of one port access: the stretch's, less the share of its time
// the pauses took, over its accesses.
long double ticksPerAccess(const Stretch& stretch, std::uint32_t ticks)
{
    const std::uint64_t count = stretch.statusReads + static_cast<std::uint64_t>(stretch.timerPolls) * ACCESSES_PER_POLL;
    const std::uint64_t spanNs = stretch.stopNs - stretch.startNs;
    if (count == 0 || spanNs == 0) return 0.0L;
    const long double accessShare = 1.0L - static_cast<long double>(stretch.pausedNs) / static_cast<long double>(spanNs);
    return static_cast<long double>(ticks) * accessShare / count;
}

long double hertzOf(const FittedSlope& slope)
{
    return 1.0L / (slope.ticksPerPeriod * static_cast<long double>(SECONDS_PER_TIMER_TICK));
}

// The reference's record: its whole periods and ticks from its first poll to
// its last (a fall after the last poll belongs to no timed period), and its
// fitted reading, the clock taken as exact.
MeasurementRecord referenceRecord(const JointRun& run, const Stretch& stretch, long double perAccess)
{
    MeasurementRecord record;
    record.inputDivider = 1;
    const Track& track = run.reference;
    if (track.fit.points < 2) return record;
    record.end = counter::END_COMPLETE;
    record.periods = track.lastFalls - track.firstFalls;
    record.ticks = track.lastElapsed - track.firstElapsed;
    record.statusReads = stretch.statusReads;
    record.timerPolls = stretch.timerPolls;
    record.pausedNs = stretch.pausedNs;
    record.startNs = track.firstNs;
    record.stopNs = track.lastNs;
    record.longestPollGapNs = run.longestPollGapNs;
    const MeasurementSetup exact{0, INPUT_REFERENCE, 0.0f, 1.0f, 1.0};
    record.classicHz = record.periods != 0 ? frequencyFromCount(record.periods, record.ticks, exact) : 0.0f;
    record.fittedHz = record.classicHz;
    if (const auto slope = fitPollSlope(track.fit, perAccess)) {
        record.fittedHz = static_cast<double>(hertzOf(*slope));
        record.fittedUncertainty = static_cast<double>(slope->standardError / slope->ticksPerPeriod);
        record.fitted = true;
    }
    return record;
}

MeasurementRecord signalRecord(const JointRun& run, const Stretch& stretch, const JointSetup& setup,
                               const Calibration& calibration, long double perAccess)
{
    MeasurementRecord record;
    record.end = run.end;
    record.inputDivider = inputTable[setup.input].prescale;
    if (run.end != counter::END_COMPLETE) return record;
    record.longestPollGapNs = run.longestPollGapNs;
    record.periods = run.signal.falls;
    record.ticks = elapsedTicks(run.timer);
    record.statusReads = stretch.statusReads;
    record.timerPolls = stretch.timerPolls;
    record.pausedNs = stretch.pausedNs;
    record.startNs = stretch.startNs;
    record.stopNs = stretch.stopNs;
    const MeasurementSetup corrected{0, setup.input, 0.0f, calibration.correction, calibration.fitCorrection};
    record.classicHz = record.periods != 0 ? frequencyFromCount(record.periods, record.ticks, corrected) : 0.0f;
    record.fittedHz = record.classicHz;
    const auto slope = fitSlope(run.signal.fit, record.periods, exactTicks(run.timer), perAccess);
    if (!slope) return record;
    record.fittedHz = static_cast<double>(hertzOf(*slope) * calibration.fitCorrection * record.inputDivider);
    record.fittedUncertainty = static_cast<double>(slope->standardError / slope->ticksPerPeriod);
    record.fitted = true;
    return record;
}

// The own input's falls times its division over the timed input's agree
// within the one period either may be short at the start or the stop.
bool inputsAgree(const JointRun& run, const JointSetup& setup)
{
    if (run.own.mask == 0) return true;
    const std::uint64_t ratio = inputTable[setup.range].prescale / inputTable[setup.input].prescale;
    const std::uint64_t own = run.own.falls * ratio;
    const std::uint64_t timed = run.signal.falls;
    return timed + ratio + 1 >= own && own + ratio + 1 >= timed;
}

}  // namespace

JointGate measureJointGate(platform::Bus& bus, const JointSetup& setup)
{
    JointRun run{bus, setup.statusPort};
    run.timer.gateLimit = gateLimitFor(setup.gateSeconds);
    run.signal.mask = inputTable[setup.input].statusMask;
    run.reference.mask = inputTable[INPUT_REFERENCE].statusMask;
    if (setup.range != setup.input) run.own.mask = inputTable[setup.range].statusMask;
    run.pauseSpanNs = static_cast<std::uint64_t>(
        setup.accessNs > 0 ? std::min(setup.accessNs, MAX_PAUSE_SPAN_NS) : DEFAULT_PAUSE_SPAN_NS);
    run.pauseDraw = bus.clockNs() * 0x9E3779B97F4A7C15ull | 1;  // a gate's own pauses, the same for the same start
    Stretch stretch;
    bus.disableInterrupts();
    countJointly(run, stretch);
    bus.enableInterrupts();

    const long double perAccess = ticksPerAccess(stretch, exactTicks(run.timer));
    JointGate gate;
    gate.reference = referenceRecord(run, stretch, perAccess);
    gate.calibration = calibrationFrom(gate.reference, setup.expectedReferenceHz);
    gate.signal = signalRecord(run, stretch, setup, gate.calibration, perAccess);
    gate.inputsAgree = run.end != counter::END_COMPLETE || inputsAgree(run, setup);
    return gate;
}

}  // namespace measure
