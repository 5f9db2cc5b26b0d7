// The theory of one joint reading: the signal's fitted slope (its polls and
// the start and stop edges, see bench/fit_theory.h) and the combined
// reference's, the line's weights applied to the theoretical variance of
// each gate's reference in it. Each input's polls are estimated from the
// gate's count of polls (an edge right after the other input's poll is not
// timed).
#include "bench/joint_sweep.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "bench/accuracy_sweep.h"
#include "bench/fit_theory.h"
#include "measure/fastest_input.h"
#include "measure/fitted_uncertainty.h"
#include "measure/measurement.h"
#include "measure/reference_combination.h"
#include "platform/numbers/parts_per_million.h"
#include "platform/pc_hardware.h"
#include "platform/sim/simulated_pc.h"
#include "state/counter_state.h"

namespace bench {

namespace {

using counter::MeasurementRecord;

constexpr double REFERENCE_HZ = 10000000.0;
constexpr double EXPECTED_REFERENCE_HZ = REFERENCE_HZ / platform::pc::REFERENCE_DIVIDER;
constexpr double REFERENCE_PERIOD = platform::pc::REFERENCE_DIVIDER / REFERENCE_HZ;
constexpr std::uint16_t STATUS_PORT = 0x379;  // LPT1 status register: the divider board's inputs
using platform::PPM;
constexpr double LOST_READING_PPM = 1e6;       // a whole reading lost: far outside every goal
constexpr std::uint64_t RUN_STREAM = 0x4a4f494e54ull;  // "JOINT": seeds apart from the other readings' trials

struct Sums {
    int readings = 0, fitted = 0, covered = 0;
    double squares = 0, zSquares = 0, worst = 0, seconds = 0, theory = 0;
    double floorRise = 0, floorBoth = 0;  // the limits' variances, ppm^2, summed
};

std::uint64_t middleNs(const MeasurementRecord& record) { return record.startNs / 2 + record.stopNs / 2; }

double secondsFrom(std::uint64_t atNs, std::uint64_t ns)
{
    return static_cast<double>(static_cast<std::int64_t>(ns - atNs)) * 1e-9;
}

// The theoretical relative variances of one raw gate: its signal's and its reference's.
struct GateTheory {
    double signal = 0, reference = 0;
};

GateTheory gateTheory(const measure::JointGate& gate, const AccuracyCase& which)
{
    const MeasurementRecord& sig = gate.signal;
    const MeasurementRecord& ref = gate.reference;
    const double variance = pointVariance(which);
    // The points each line got, spread over its periods; the signal's polls at
    // rising and at falling edges each with an intercept of their own.
    const double signalPolls = static_cast<double>(gate.signalRisePolls) + gate.signalFallPolls;
    const double sigPeriod = sig.inputDivider / which.trueHz;
    GateTheory theory;
    theory.signal = variance / slopeSumOfSquares(signalPolls, sig.periods, sig.periods) / (sigPeriod * sigPeriod);
    if (ref.fitted)
        theory.reference =
            variance / slopeSumOfSquares(gate.referencePolls, ref.periods + 1.0, 0) / (REFERENCE_PERIOD * REFERENCE_PERIOD);
    return theory;
}

// The bench's copy of the history's points with their theory, kept as the
// reference's history keeps its own.
struct TheoryHistory {
    std::deque<std::uint64_t> midNs;
    std::deque<CombinedPoint> points;
};

// The reading's theoretical variance: its signal's and its reference's as
// combined; `added` when the gate's reference went into the history.
double readingTheory(TheoryHistory& history, const measure::JointGate& raw, const GateTheory& theory, bool added)
{
    if (!added) return theory.signal + theory.reference;
    if (static_cast<int>(history.points.size()) == counter::REFERENCE_HISTORY_GATES) {
        history.points.pop_front();
        history.midNs.pop_front();
    }
    const double sigma = raw.reference.fittedUncertainty;
    history.midNs.push_back(middleNs(raw.reference));
    history.points.push_back({0, 1 / (sigma * sigma), theory.reference});
    std::vector<CombinedPoint> points;
    for (std::size_t i = 0; i < history.points.size(); ++i) {
        const int age = static_cast<int>(history.points.size() - 1 - i);
        if (!measure::pointCounts(age, history.midNs[i], history.midNs.back())) continue;
        points.push_back(history.points[i]);
        points.back().seconds = secondsFrom(history.midNs.back(), history.midNs[i]);
    }
    return theory.signal + combinedVariance(points);
}

// The limit of the input the gate timed over the periods it timed (a gate
// lasts a little longer than its gate time), each edge a point of the case's
// variance; a gate that timed nothing, over its gate time on its range's input.
void addFloor(Sums& sums, const AccuracyCase& which, const MeasurementRecord& signal)
{
    const double divider = signal.inputDivider != 0 ? signal.inputDivider : measure::inputEntry(which.range).prescale;
    const double edgeHz = which.trueHz / divider;
    const double seconds = signal.periods != 0 ? signal.periods / edgeHz : counter::gateTime(which.gate);
    const EdgeFloor floor = edgeFloor(pointVariance(which), edgeHz, seconds);
    sums.floorRise += floor.rise * floor.rise * PPM * PPM;
    sums.floorBoth += floor.both * floor.both * PPM * PPM;
}

void addReading(Sums& sums, const AccuracyCase& which, const measure::JointGate& gate, double theoryVariance)
{
    ++sums.readings;
    addFloor(sums, which, gate.signal);
    double error = LOST_READING_PPM;
    if (gate.signal.end == counter::END_COMPLETE) error = (gate.signal.fittedHz - which.trueHz) / which.trueHz * PPM;
    sums.squares += error * error;
    sums.theory += theoryVariance * PPM * PPM;
    sums.worst = std::max(sums.worst, std::fabs(error));
    const double stated = measure::fittedRelativeUncertainty(gate.signal, gate.reference) * PPM;
    if (!gate.signal.fitted || !(stated > 0)) return;
    const double z = error / stated;
    ++sums.fitted;
    sums.zSquares += z * z;
    if (std::fabs(z) <= 2) ++sums.covered;
}

// The reference's history as in a run that has gone on for long: full, or
// its oldest point counting no more at `atNs` (the points are in the order
// they came until it is full).
bool historySettled(const counter::ReferenceHistory& history, std::uint64_t atNs)
{
    if (history.count == counter::REFERENCE_HISTORY_GATES) return true;
    return history.count > 0 && !measure::pointCounts(history.count - 1, history.points[0].midNs, atNs);
}

// One run: its warm-up gates until the history is settled (at most as many
// as it holds), then `readings` gates that count.
void runOne(const AccuracyCase& which, std::uint64_t seed, int readings, Sums& sums)
{
    platform::sim::SimulatedPc pc(trialSettings(which, seed));
    pc.advancePs(startPhasePs(seed));
    const auto range = static_cast<measure::InputKind>(which.range);
    const measure::JointSetup setup{STATUS_PORT, range, range, counter::gateTime(which.gate), EXPECTED_REFERENCE_HZ};
    counter::ReferenceHistory history;
    TheoryHistory theoryHistory;
    MeasurementRecord last;
    std::uint64_t startNs = 0;
    int warmUp = 0;
    for (int counted = 0; counted < readings;) {
        const bool counts = warmUp == counter::REFERENCE_HISTORY_GATES || historySettled(history, pc.clockNs());
        if (!counts) ++warmUp;
        if (counts && counted == 0) startNs = pc.clockNs();
        const measure::JointGate raw = measure::measureFastestInput(pc, setup, last);
        const int pointsBefore = history.count, nextBefore = history.next;
        const measure::JointGate joint = measure::withCombinedReference(history, raw, EXPECTED_REFERENCE_HZ);
        const bool added = history.count != pointsBefore || history.next != nextBefore;
        const double theory = readingTheory(theoryHistory, raw, gateTheory(raw, which), added);
        last = joint.signal;
        if (counts) {
            addReading(sums, which, joint, theory);
            ++counted;
        }
    }
    sums.seconds += static_cast<double>(pc.clockNs() - startNs) * 1e-9;
}

}  // namespace

int jointWarmUpGates(int gate) { return measure::referenceLineGates(counter::gateTime(gate)); }

JointFigures runJointCase(const AccuracyCase& which)
{
    Sums sums;
    for (int run = 0; run < which.jointRuns; ++run)
        runOne(which, trialSeed(which, run) ^ RUN_STREAM, which.jointReadings, sums);
    JointFigures figures;
    figures.readings = sums.readings;
    if (sums.readings == 0) return figures;
    figures.rmsPpm = std::sqrt(sums.squares / sums.readings);
    figures.theoryRmsPpm = std::sqrt(sums.theory / sums.readings);
    figures.floorRisePpm = std::sqrt(sums.floorRise / sums.readings);
    figures.floorBothPpm = std::sqrt(sums.floorBoth / sums.readings);
    figures.worstPpm = sums.worst;
    figures.secondsPerReading = sums.seconds / sums.readings;
    figures.fittedReadings = sums.fitted;
    if (sums.fitted != 0) {
        figures.zRms = std::sqrt(sums.zSquares / sums.fitted);
        figures.coverage = static_cast<double>(sums.covered) / sums.fitted;
    }
    return figures;
}

}  // namespace bench
