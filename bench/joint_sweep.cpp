/*
 * Measures the joint reading's errors for one case by running its gates on simulated PCs.
 * runJointCase splits the case's phases into runs; runOne gives each run its own PC and reference
 * history, and hands the gates after the warm-up to addReading. The runs share one set of sums, so
 * the rms, worst error and coverage come from all readings together, not from averages of runs.
 */
#include "bench/joint_sweep.h"

#include <algorithm>
#include <cmath>

#include "bench/accuracy_sweep.h"
#include "measure/fastest_input.h"
#include "measure/fitted_uncertainty.h"
#include "measure/reference_combination.h"
#include "platform/pc_hardware.h"
#include "platform/sim/simulated_pc.h"
#include "state/counter_state.h"

namespace bench {

namespace {

constexpr double REFERENCE_HZ = 10000000.0;
constexpr double EXPECTED_REFERENCE_HZ = REFERENCE_HZ / platform::pc::REFERENCE_DIVIDER;
constexpr std::uint16_t STATUS_PORT = 0x379;  // LPT1 status register: the divider board's inputs
constexpr double PPM = 1e6;
constexpr double LOST_READING_PPM = 1e6;       // a whole reading lost: far outside every goal
constexpr std::uint64_t RUN_STREAM = 0x4a4f494e54ull;  // "JOINT": seeds apart from the other readings' trials

struct Sums {
    int readings = 0, fitted = 0, covered = 0;
    double squares = 0, zSquares = 0, worst = 0, seconds = 0;
};

void addReading(Sums& sums, const AccuracyCase& which, const measure::JointGate& gate)
{
    ++sums.readings;
    // Kept unless the gate completed: a single lost reading among 100 lifts the rms to at least
    // 100000 ppm.
    double error = LOST_READING_PPM;
    if (gate.signal.end == counter::END_COMPLETE) error = (gate.signal.fittedHz - which.trueHz) / which.trueHz * PPM;
    sums.squares += error * error;
    sums.worst = std::max(sums.worst, std::fabs(error));
    const double stated = measure::fittedRelativeUncertainty(gate.signal, gate.reference) * PPM;
    // A reading without a fit or a positive stated uncertainty still counts in the rms and the
    // worst error, but not in z or coverage.
    if (!gate.signal.fitted || !(stated > 0)) return;
    const double z = error / stated;
    ++sums.fitted;
    sums.zSquares += z * z;
    if (std::fabs(z) <= 2) ++sums.covered;
}

// One run: its warm-up gates, then `readings` gates that count.
void runOne(const AccuracyCase& which, std::uint64_t seed, int readings, Sums& sums)
{
    platform::sim::SimulatedPc pc(trialSettings(which.trueHz, which.ioJitterNs, seed));
    pc.advancePs(startPhasePs(seed));
    const auto range = static_cast<measure::InputKind>(which.range);
    const measure::JointSetup setup{STATUS_PORT, range, range, counter::gateTimes[which.gate], EXPECTED_REFERENCE_HZ};
    counter::ReferenceHistory history;
    counter::MeasurementRecord last;
    std::uint64_t startNs = 0;
    for (int gate = 0; gate < JOINT_WARM_UP_GATES + readings; ++gate) {
        // The clock is read after the warm-up, so the seconds per reading cover only the gates
        // that count.
        if (gate == JOINT_WARM_UP_GATES) startNs = pc.clockNs();
        const measure::JointGate joint = measure::withCombinedReference(
            history, measure::measureFastestInput(pc, setup, last), EXPECTED_REFERENCE_HZ);
        // Each gate is given the signal record of the one before; the first gets a fresh one.
        last = joint.signal;
        if (gate >= JOINT_WARM_UP_GATES) addReading(sums, which, joint);
    }
    sums.seconds += static_cast<double>(pc.clockNs() - startNs) * 1e-9;
}

}  // namespace

JointFigures runJointCase(const AccuracyCase& which)
{
    Sums sums;
    // With fewer phases than JOINT_RUNS, each run still has a reading: 3 phases make 3 runs. With
    // 0 the loop and its division are skipped.
    const int runs = std::min(JOINT_RUNS, which.phases);
    for (int run = 0; run < runs; ++run) {
        // The first runs take the remainder: 10 phases over 4 runs give 3, 3, 2 and 2.
        const int readings = which.phases / runs + (run < which.phases % runs ? 1 : 0);
        runOne(which, trialSeed(which, run) ^ RUN_STREAM, readings, sums);
    }
    JointFigures figures;
    figures.readings = sums.readings;
    if (sums.readings == 0) return figures;
    figures.rmsPpm = std::sqrt(sums.squares / sums.readings);
    figures.worstPpm = sums.worst;
    figures.secondsPerReading = sums.seconds / sums.readings;
    if (sums.fitted != 0) {
        figures.zRms = std::sqrt(sums.zSquares / sums.fitted);
        figures.coverage = static_cast<double>(sums.covered) / sums.fitted;
    }
    return figures;
}

}  // namespace bench
