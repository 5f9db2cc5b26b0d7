#include "measure/joint_gate.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "measure/edge_foresight.h"
#include "measure/edge_timing_policy.h"
#include "measure/gate_timer.h"
#include "measure/joint_records.h"
#include "measure/joint_run.h"
#include "measure/line_fit.h"
#include "measure/timer_units.h"
#include "platform/pc_hardware.h"

namespace measure {

namespace pc = platform::pc;

namespace {

// The line of an input's polls, or before it is of use what is known of
// its period: the reference's nominal one (off by the timer's crystal, far
// less than an access over a few periods), and the signal's from the last
// reading on the reference's slope in this gate.
std::optional<ForeseenPoll> foreseeReference(const JointRun& run, SubTicks access)
{
    const TimedInput& track = run.reference;
    if (auto own = foreseePoll(track.fit, track.line.line, track.nextRise(), access.value)) return own;
    if (!(track.nominalSubTicksPerPeriod > 0)) return std::nullopt;
    const PollLine nominal{track.nominalSubTicksPerPeriod, std::numeric_limits<long double>::infinity()};
    return foreseePoll(track.fit, nominal, track.nextRise(), access.value);
}

std::optional<ForeseenPoll> foreseeSignal(const JointRun& run, const LineFit& polls, std::uint32_t periods,
                                          SubTicks access)
{
    if (auto own = foreseePoll(polls, run.signal.rises.line.line, periods, access.value)) return own;
    const long double reference = run.reference.line.line.subTicksPerPeriod;
    if (!(reference > 0) || !(run.signalHzAtInput > 0) || !(run.expectedReferenceHz > 0)) return std::nullopt;
    const PollLine fromLastReading{reference * run.expectedReferenceHz / run.signalHzAtInput,
                                   std::numeric_limits<long double>::infinity()};
    return foreseePoll(polls, fromLastReading, periods, access.value);
}

// At the read that follows a poll: the stretch from the read before it, the
// wait left out (the next gate's choice sets its own).
void noteReadGap(JointRun& run)
{
    const std::uint64_t gapNs = run.gate.bus.clockNs() - run.poll.readNs - run.dither.waitedNs;
    run.longestReadGapNs = std::max(run.longestReadGapNs, gapNs);
}

// After the read that follows a poll, before the pause: the edges to come
// foreseen, and the policy's marks on them (markAfterPoll). The pause's
// length is drawn after this, so the edges timed are late by a uniform part
// of an access wherever they fall against the other input's.
void foreseeAfterPoll(JointRun& run, bool pausing)
{
    const SubTicks access = subTicksOfMeanNs(run.accessNs);
    TimedInput& reference = run.reference;
    SignalInput& signal = run.signal;
    refreshLine(reference.line, reference.fit);
    refreshLine(signal.rises.line, signal.rises.fit);
    const Nanoseconds readEnd{run.gate.bus.clockNs() + (pausing ? run.dither.pauseSpanNs : 0) +
                              static_cast<std::uint64_t>(run.accessNs)};
    // From an edge to the last read that times nothing after its poll: the
    // read that saw it, the wait, the poll's accesses, the read after it, the
    // pause and the read after that.
    const Nanoseconds spans{run.dither.latchSpanNs + run.dither.pauseSpanNs};
    const AfterPoll after{
        .referenceRise = foreseeReference(run, access),
        .signalRise = foreseeSignal(run, signal.rises.fit, signal.rises.nextRise(), access),
        .signalFall = foreseeSignal(run, signal.fallFit, signal.nextFall(), access),
        .signalPolled = run.poll.signal,
        .referencePolled = run.poll.reference,
        .referenceRises = reference.risesSincePoll,
        .signalRises = signal.rises.risesSincePoll,
        .firstTimed = run.poll.point + subTicksOf(readEnd - Nanoseconds{run.poll.readNs}) + access / 2,
        .close = subTicksOf(spans) + access * (ACCESSES_PER_POLL + 3),
    };
    markAfterPoll(after, run.marks);
}

// The read after a poll: the gap across it, the marks on the edges to come,
// and the pause unless the gate's last falls are to come.
void afterPollRead(JointRun& run)
{
    const bool pausing = !run.close.closing();
    noteReadGap(run);
    foreseeAfterPoll(run, pausing);
    if (!pausing) return;
    pauseAfterPoll(run.gate.bus, run.dither);
    run.between = Between::PAUSE;
}

// A poll for the edges the read timed, after the dither's wait, with each
// edge's point added to its input's polls.
void pollFor(JointRun& run, const SeenEdges& timed)
{
    run.between = Between::POLL;
    GateRun& gate = run.gate;
    const std::uint64_t ns = gate.bus.clockNs();
    const std::uint64_t waited = waitBeforeLatch(gate.bus, run.dither, run.close.timeOver(), gate.timer, ns);
    if (!pollTimer(gate)) return;
    notePoll(gate, ns);
    const bool signalPolled = timed.signalRise || timed.signalFall;
    run.poll = {.readNs = ns,
                .point = pollPoint(exactTicksOf(gate.timer), waited),
                .signal = signalPolled,
                .reference = timed.referenceRise};
    if (timed.signalRise) run.signal.rises.addPoll(gate.timer, ns, waited);
    if (timed.signalFall) addFitPointLess(run.signal.fallFit, run.signal.falls(), exactTicks(gate.timer), waited);
    if (signalPolled) run.signal.readsSincePoll = run.signal.rises.risesSincePoll = 0;
    if (timed.referenceRise) run.reference.addPoll(gate.timer, ns, waited);
    run.close.afterPoll(gate.timer.gateLimit == 0, run.signal.rises.fit.points, timed.signalRise);
}

// One status read of the timed stretch: the levels of all three inputs,
// the edges the policy times, the close, the dither after the read that
// follows a poll, and the poll. True when the timer stopped on the signal's
// last fall.
bool followOneRead(JointRun& run, std::uint8_t gateOffValue, std::uint32_t& quietReads)
{
    const Between between = run.between;
    run.between = Between::NOTHING;
    const std::uint8_t status = readStatus(run.gate);
    const Edge signalEdge = run.signal.rises.see(status);
    if (signalEdge == Edge::FALL && run.close.signalFell()) {
        run.gate.bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
        return true;
    }
    quietReads = signalEdge != Edge::NONE ? 0 : quietReads + 1;
    const SeenEdges seen{.signalRise = signalEdge == Edge::RISE,
                         .signalFall = signalEdge == Edge::FALL,
                         .referenceRise = run.reference.see(status) == Edge::RISE};
    if (run.check.see(status) != Edge::NONE) run.chain.note(run.signal.falls());
    const SeenEdges timed =
        edgesToTime(seen, run.marks, signalFallsTimed(run.signalFallsHaveRoom, run.signal.readsSincePoll));
    ++run.signal.readsSincePoll;
    if (seen.signalRise) run.close.signalRose();
    if (between == Between::POLL) afterPollRead(run);
    if (pollsFor(between, timed)) pollFor(run, timed);
    return false;
}

bool followUntilGateCloses(JointRun& run, std::uint8_t gateOffValue)
{
    for (std::uint32_t quietReads = 0;;) {
        if (followOneRead(run, gateOffValue, quietReads)) return true;
        if (run.gate.end != counter::END_COMPLETE) return false;
        if (quietReads >= MAX_READS_PER_WAIT) {
            run.gate.end = counter::END_STOPPED;
            return false;
        }
    }
}

// Synchronises on the signal, starts the timer on a falling edge and
// follows the inputs until the gate closes (GateClose). False when no
// signal came, or the signal or the timer stopped.
bool countJointly(JointRun& run, GateStretch& stretch)
{
    const std::optional<GateStart> start = startOnFallingEdge(run.gate, stretch);
    if (!start) return false;
    run.signal.rises.level.setLevel(start->edgeStatus);
    run.reference.level.setLevel(start->edgeStatus);
    run.check.setLevel(start->edgeStatus);
    // A reference edge the first read sees may be two accesses old: not timed.
    run.between = Between::START;
    const bool whole = followUntilGateCloses(run, start->gateOffValue);
    finishStretch(run.gate, stretch, whole, start->gateOffValue);
    stretch.pausedNs = run.dither.pausedNs;
    return whole;
}

// A run of the setup's input and the reference on the bus.
void setUp(JointRun& run, const JointSetup& setup)
{
    run.gate.timer.gateLimit = gateLimitFor(setup.gateSeconds);
    run.gate.waitWatch.mask = inputTable[INPUT_REFERENCE].statusMask;
    run.signal.rises.level.mask = inputTable[setup.input].statusMask;
    run.reference.level.mask = inputTable[INPUT_REFERENCE].statusMask;
    if (setup.input < INPUT_RANGE_HIGH) run.check.mask = inputEntry(setup.input + 1).statusMask;
    run.accessNs = accessNsFor(setup);
    run.expectedReferenceHz = setup.expectedReferenceHz;
    if (setup.lastHz > 0) run.signalHzAtInput = setup.lastHz / inputTable[setup.input].prescale;
    run.signal.rises.nominalSubTicksPerPeriod = nominalSubTicksPerPeriod(run.signalHzAtInput);
    run.reference.nominalSubTicksPerPeriod = nominalSubTicksPerPeriod(setup.expectedReferenceHz);
    run.dither = ditherFor(setup, run.gate.bus.clockNs());
    if (run.signalHzAtInput > 0)
        run.signalFallsHaveRoom = fallsHaveRoom(0.5e9 / run.signalHzAtInput - setup.variationNs, setup.accessNs,
                                                static_cast<double>(run.dither.latchSpanNs),
                                                static_cast<double>(run.dither.pauseSpanNs));
}

}  // namespace

JointGate measureJointGate(platform::Bus& bus, const JointSetup& setup)
{
    JointRun run{.gate = {.bus = bus,
                          .port = setup.statusPort,
                          .mask = inputTable[setup.input].statusMask,
                          .watchdogSpan = WatchdogSpan::SINCE_LAST_WRAP,
                          .stopRequested = setup.stopRequested}};
    setUp(run, setup);
    GateStretch stretch;
    bus.disableInterrupts();
    countJointly(run, stretch);
    bus.enableInterrupts();

    const long double perAccess = ticksPerAccess(stretch, exactTicksOf(run.gate.timer));
    JointGate gate;
    gate.reference = referenceRecord(run, stretch, perAccess);
    gate.calibration = calibrationFrom(gate.reference, setup.expectedReferenceHz);
    gate.signal = signalRecord(run, stretch, setup, gate.calibration, perAccess);
    gate.inputsAgree = run.gate.end != counter::END_COMPLETE ||
                       (inputsAgree(run, setup) && !run.signal.rises.lostEdges && !run.reference.lostEdges);
    gate.signalRisePolls = run.signal.rises.fit.points;
    gate.signalFallPolls = run.signal.fallFit.points;
    gate.referencePolls = run.reference.fit.points;
    return gate;
}

}  // namespace measure
