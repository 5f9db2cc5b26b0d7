// The accuracy Monte Carlo on the simulated PC: every range, five
// frequencies per range and every gate time, each case measured after many
// seeded random start phases with jittered port accesses, for both readings
// (classic and fitted), and the joint gates' reading (see joint_sweep.h).
// Each trial of the first two is a calibration against an exact
// reference followed by one reading, on a PC whose timer runs 40 ppm fast.
// Shared by the accuracy benchmark, its unit-test subset and the chart.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/joint_sweep.h"
#include "platform/sim/sim_settings.h"

namespace bench {

inline constexpr double SWEEP_CLOCK_PPM = 40.0;   // how fast the simulated timer clock runs
inline constexpr double SWEEP_IO_NS = 1000.0;     // the mean time of one port access
inline constexpr double SWEEP_IO_JITTER_NS = 50.0;  // rms variation of each access's time
inline constexpr double SWEEP_TICK_SECONDS = 1.0 / (105e6 / 88.0 * (1.0 + SWEEP_CLOCK_PPM * 1e-6));  // the timer's tick

struct AccuracyCase {
    int range;          // the input range 0..2 (measure::InputKind)
    double trueHz;      // the signal the simulated PC produces
    int gate;           // index into counter::gateTimes
    int phases;         // trials, each with its own seed and start phase
    double ioJitterNs = SWEEP_IO_JITTER_NS;  // rms variation of each port access's time
    int jointRuns = 0;      // runs of joint gates (0: the case has none)
    int jointReadings = 0;  // readings of each run, after its warm-up
    double edgeJitterNs = 0.0;  // rms jitter of each edge of the signal and the reference
};

// What one trial gives: both readings' errors and what the theory says of it.
struct AccuracyTrial {
    double classicErrorPpm = 0;    // (classic reading - true) / true
    double timingErrorPpm = 0;     // the classic reading's timing alone: computed from its count and ticks
                                   // without float stores and without the known one-tick and wrap offsets
    double fittedErrorPpm = 0;     // the same for the fitted reading
    double boundPpm = 0;           // the classic reading's worst case for this trial
    double classicTheoryVar = 0;   // the classic timing error's expected variance, ppm^2
    double fittedTheoryVar = 0;    // the fitted reading's, ppm^2
    bool fitted = false;           // the fitted reading came from a fit
    double passSeconds = 0;        // the calibration and the reading on the simulated clock
    double fittedZ = 0;            // its error over the standard uncertainty it stated (0 without a fit)
};

struct AccuracyResult {
    AccuracyCase which;
    double gateSeconds = 0;
    double classicRmsPpm = 0;
    double classicWorstPpm = 0;      // largest |error|
    double worstToBound = 0;         // largest |error| / bound over the trials
    double smallestBoundPpm = 0;
    double largestBoundPpm = 0;
    double timingRmsPpm = 0;         // rms of the classic timing error
    double classicTheoryRmsPpm = 0;  // sqrt of its mean expected variance
    double fittedRmsPpm = 0;
    double fittedWorstPpm = 0;
    double fittedTheoryRmsPpm = 0;
    int fittedTrials = 0;            // trials whose fitted reading came from a fit
    double fittedZRms = 0;           // rms of error / stated uncertainty over those trials
    double fittedCoverage = 0;       // the fraction of them within two stated uncertainties
    double fittedSecondsPerReading = 0;  // a calibration and a reading on the simulated clock, mean
    JointFigures joint{};            // the joint gates' reading, when the case ran them
};

// The frequency at the board's output that the case's range reads.
double portHz(const AccuracyCase& which);

// The whole plan: 3 ranges x 5 frequencies x 8 gates; `phaseScale` scales
// every case's number of phases and joint readings (1 = the full Monte
// Carlo: 400 joint readings a case), at least one each.
std::vector<AccuracyCase> monteCarloPlan(double phaseScale = 1.0);

// The hard cases: in every range, gate time and port timing (exact, and 50
// ns of jitter; each of the heavy jitters at gates up to 1 s), frequencies drawn
// log-uniform over the range, in whole
// microhertz (the simulated oscillator's resolution), with fewer phases and
// joint readings each; below the full phases, only the first frequencies of
// each group (at least one) have joint runs.
std::vector<AccuracyCase> randomFrequencyPlan(double phaseScale = 1.0);

// The heavier jitters the honesty of fit mode's reading is judged under
// besides: port accesses that vary by 200 and 1000 ns, and edges that
// jitter by 300 and 1000 ns (with the accesses' 50 ns).
struct SweepJitter {
    double ioNs, edgeNs;
};
inline constexpr SweepJitter HEAVY_JITTERS[] = {{200.0, 0.0}, {1000.0, 0.0}, {SWEEP_IO_JITTER_NS, 300.0},
                                                {SWEEP_IO_JITTER_NS, 1000.0}};

// Whether the case runs under one of the heavy jitters.
bool isHeavyJitter(const AccuracyCase& which);

// The fixed cases under each of the heavy jitters, at 0.1 s and 1 s, with
// the joint gates' runs of the fixed cases.
std::vector<AccuracyCase> heavyJitterPlan(double phaseScale = 1.0);

// The variance of one timed end or poll of the case, seconds^2: the tick's
// and the access's quantisation, the access's jitter, and the edge's own.
double pointVariance(const AccuracyCase& which);

// The simulated PC of one trial, and the start phase it is advanced by.
platform::sim::SimSettings trialSettings(const AccuracyCase& which, std::uint64_t seed);
std::uint64_t startPhasePs(std::uint64_t seed);

// The seed of one trial: the same case and phase always give the same run.
std::uint64_t trialSeed(const AccuracyCase& which, int phase);

// One trial on a simulated PC of its own, measured directly: the reference,
// the calibration from it, then the signal.
AccuracyTrial runTrial(const AccuracyCase& which, std::uint64_t seed);

// All trials of one case, summarised, and its joint gates' when it has runs of them.
AccuracyResult runCase(const AccuracyCase& which);

// Every case, spread over `jobs` threads; the order of `plan`.
std::vector<AccuracyResult> runCases(const std::vector<AccuracyCase>& plan, unsigned jobs);

}  // namespace bench
