#include "measure/fastest_input.h"

#include <algorithm>
#include <cmath>

#include "measure/pass_verdict.h"

namespace measure {

namespace {

// A gate's longest stretch between two reads across a poll exceeds its mean
// (the poll's three accesses and the read) by the accesses' spread. The
// longest of one gate's polls, some ten thousand, falls short of the longest
// of the next hundred gates' by the growth of a near-normal extreme,
// sqrt(2 ln N): sqrt(ln 1e6 / ln 1e4) = 1.22. A quarter more covers it.
constexpr double GAP_SPREAD_MARGIN = 1.25;

// A phase lasts from one edge to the next: each moved by the signal's jitter
// of rms s, the phase by rms s sqrt(2). Five of those, 7 s, leave one phase
// in about two million shorter where the jitter is near-normal.
constexpr double EDGE_JITTER_SPAN = 7.0;

// MIN_ACCESSES_PER_CHOSEN_PERIOD keeps each phase half an access longer than
// the mean gap across a poll, for accesses that vary; what the spread of the
// gaps and the edges' jitter ask beyond that half access.
constexpr double MEAN_ALLOWANCE_ACCESSES = MIN_ACCESSES_PER_CHOSEN_PERIOD / 2 - (ACCESSES_PER_POLL + 1);

}  // namespace

double accessNsOf(const counter::MeasurementRecord& record)
{
    const std::uint64_t accesses = portAccesses(record.statusReads, record.timerPolls).value;
    if (record.end != counter::END_COMPLETE || accesses == 0 || record.stopNs <= record.startNs + record.pausedNs)
        return 0.0;
    return static_cast<double>(record.stopNs - record.startNs - record.pausedNs) / static_cast<double>(accesses);
}

PortSpread portSpreadOf(const counter::MeasurementRecord& record)
{
    PortSpread port{.accessNs = accessNsOf(record), .variationNs = 0.0, .lostDivider = 0};
    if (!(port.accessNs > 0)) return port;
    port.lostDivider = record.edgesLostDivider;
    const double meanGapNs = (ACCESSES_PER_POLL + 1) * port.accessNs;
    const double gapSpreadNs = std::max(static_cast<double>(record.longestReadGapNs) - meanGapNs, 0.0);
    const double edgeJitter = EDGE_JITTER_SPAN * record.edgeJitterNs;
    port.variationNs =
        std::max(GAP_SPREAD_MARGIN * gapSpreadNs + edgeJitter - MEAN_ALLOWANCE_ACCESSES * port.accessNs, 0.0);
    return port;
}

// Each phase must outlast the longest gap between two reads: MIN_ACCESSES_PER_CHOSEN_PERIOD
// accesses a period on the mean, and the variation on each phase.
bool followable(double periodNs, const PortSpread& port)
{
    return periodNs >= MIN_ACCESSES_PER_CHOSEN_PERIOD * port.accessNs + 2 * port.variationNs;
}

InputKind fastestInputFor(InputKind range, double hz, const PortSpread& port)
{
    if (!(hz > 0) || !(port.accessNs > 0)) return range;
    const PortSpread mean{.accessNs = port.accessNs, .variationNs = 0.0, .lostDivider = 0};
    for (int kind = INPUT_RANGE_LOW; kind < INPUT_RANGE_HIGH; ++kind) {
        const double periodNs = inputEntry(kind).prescale / hz * 1e9;
        const bool lost = inputEntry(kind).prescale <= port.lostDivider;
        if (!lost && followable(periodNs, port)) return static_cast<InputKind>(kind);
        if (kind < range) continue;
        // The range's own, and a signal above its range: timed there.
        if (kind == range && !lost && !followable(periodNs, mean)) return range;
        if (kind > range) return static_cast<InputKind>(kind);
    }
    return INPUT_RANGE_HIGH;
}

namespace {

// The input to time instead of `input`, which lost edges: the range's own
// where a less divided one was timed; the next more divided one where the
// range's own was followable on its mean access; none (itself) else.
InputKind moreDividedThan(InputKind input, InputKind range, double hz, double accessNs)
{
    if (input < range) return range;
    const PortSpread mean{.accessNs = accessNs, .variationNs = 0.0, .lostDivider = 0};
    const bool followedOnMean = hz > 0 && followable(inputTable[input].prescale / hz * 1e9, mean);
    if (input == range && input < INPUT_RANGE_HIGH && followedOnMean) return static_cast<InputKind>(input + 1);
    return input;
}

}  // namespace

JointGate measureFastestInput(platform::Bus& bus, JointSetup setup, const counter::MeasurementRecord& last)
{
    const double lastHz = last.end == counter::END_COMPLETE ? last.fittedHz : 0.0;
    const PortSpread port = portSpreadOf(last);
    setup.accessNs = port.accessNs;
    setup.variationNs = port.variationNs;
    setup.lastHz = lastHz;
    if (lastHz > 0) {
        setup.pollNoiseNs2 = last.pollNoiseNs2;
        setup.pollNoiseDof = last.pollNoiseDof;
    }
    setup.input = fastestInputFor(setup.range, lastHz, port);
    JointGate gate = measureJointGate(bus, setup);
    std::uint16_t lostDivider = lastHz > 0 ? port.lostDivider : 0;
    // A gate that lost the CPU lost edges too: it is no reading, and says so.
    const bool interrupted = passInterrupted(gate.signal, gate.reference);
    if (!gate.inputsAgree && !interrupted) {
        const double hz = lastHz > 0 ? lastHz : gate.signal.fittedHz;
        const double accessNs = port.accessNs > 0 ? port.accessNs : accessNsOf(gate.signal);
        const InputKind instead = moreDividedThan(setup.input, setup.range, hz, accessNs);
        if (instead != setup.input) {
            lostDivider = std::max(lostDivider, inputTable[setup.input].prescale);
            setup.input = instead;
            setup.lastHz = 0.0;  // the signal may have changed: no wait before the polls
            gate = measureJointGate(bus, setup);
        }
    }
    gate.signal.edgesLost = !gate.inputsAgree && !interrupted;
    gate.signal.edgesLostDivider = lostDivider;
    return gate;
}

}  // namespace measure
