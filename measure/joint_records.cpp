#include "measure/joint_records.h"

#include <algorithm>
#include <cmath>

#include "measure/fitted_fields.h"
#include "measure/line_fit.h"
#include "measure/measurement.h"

namespace measure {

using counter::MeasurementRecord;

namespace {

// The scatter the polls' quantisation alone gives: the read's lateness
// (uniform over an access) and the tick's, each of variance its length
// squared over 12, in sub-ticks squared. Unjittered gates' scatter stays
// within 4 % of it (the lateness is uniform only on average over the beat of
// the reads and the ticks), and a scatter from n polls is itself uncertain
// by 1 / sqrt(2 (n - 2)) of it: a scatter within 5 % and two of those of the
// model is the quantisation's alone, and what lies beyond is jitter.
constexpr double QUANTISATION_EXCESS = 1.05;
constexpr double POLL_LINE_PARAMETERS = 2.0;  // the residuals about a line lose its slope and intercept
constexpr double SCATTER_DEVIATIONS = 2.0;

long double quantisationVariance(long double ticksPerAccess)
{
    const long double access = ticksPerAccess * FIT_SUB_TICKS_PER_TICK;
    return (access * access + FIT_SUB_TICKS_PER_TICK * FIT_SUB_TICKS_PER_TICK) / 12.0L;
}

// The variance the polls' scatter holds beyond their quantisation's, in
// sub-ticks squared: 0 where it is within what the quantisation explains.
long double varianceBeyondQuantisation(const LineFit& polls, long double ticksPerAccess)
{
    const auto scatter = pollScatter(polls);
    if (!scatter) return 0.0L;
    const long double excess =
        QUANTISATION_EXCESS + SCATTER_DEVIATIONS / std::sqrt(2.0L * (polls.points - MIN_FIT_POINTS + 1));
    const long double quantisation = quantisationVariance(ticksPerAccess) * excess * excess;
    return std::max(*scatter * *scatter - quantisation, 0.0L);
}

// The signal's own edge jitter, rms ns, from what its rising-edge polls
// scatter by beyond their quantisation. An access that varies adds to the
// lateness, and so counts here too.
double edgeJitterNs(const LineFit& polls, long double ticksPerAccess)
{
    return static_cast<double>(std::sqrt(varianceBeyondQuantisation(polls, ticksPerAccess)) / SUB_TICKS_PER_NS);
}

// Degrees of freedom the pooled poll noise keeps at most: older gates'
// weigh less once it has them, so that it follows a port or signal that
// changes, and from 64 its own scatter is within a fifth.
constexpr double MAX_POOLED_DOF = 64.0;

// The signal's poll variance pooled with the last gates': this gate's
// residuals of its rising-edge polls added to theirs, ns^2.
void poolPollNoise(MeasurementRecord& record, const LineFit& polls, const JointSetup& setup)
{
    double squares = setup.pollNoiseNs2 * setup.pollNoiseDof;
    double dof = setup.pollNoiseDof;
    if (const auto scatter = pollScatter(polls)) {
        const double ns = static_cast<double>(*scatter / SUB_TICKS_PER_NS);
        const double own = polls.points - POLL_LINE_PARAMETERS;
        squares += ns * ns * own;
        dof += own;
    }
    if (dof > MAX_POOLED_DOF) squares *= MAX_POOLED_DOF / dof, dof = MAX_POOLED_DOF;
    record.pollNoiseDof = static_cast<std::uint32_t>(dof);
    record.pollNoiseNs2 = record.pollNoiseDof != 0 ? squares / record.pollNoiseDof : 0.0;
}

// The variance beyond the quantisation's that a pooled poll variance of
// `dof` degrees of freedom shows, sub-ticks^2 (as varianceBeyondQuantisation).
long double pooledBeyondQuantisation(double noiseNs2, std::uint32_t dof, long double ticksPerAccess)
{
    if (dof == 0) return 0.0L;
    const long double excess = QUANTISATION_EXCESS + SCATTER_DEVIATIONS / std::sqrt(2.0L * dof);
    const long double noise = noiseNs2 * SUB_TICKS_PER_NS * SUB_TICKS_PER_NS;
    return std::max(noise - quantisationVariance(ticksPerAccess) * excess * excess, 0.0L);
}

// The access, in ticks, whose quantisation gives the noise the signal's
// points are expected to have: the stretch's mean one, or where its polls
// over the last gates, or the reference's many in this one, scatter beyond
// their quantisation (the port's accesses vary, or the edges jitter), one
// that gives the larger scatter. It weighs where a gate's polls are too few
// to show their own noise, and sets that of the start and stop edges, which
// are timed by the same reads.
long double noiseTicksPerAccess(const JointRun& run, const MeasurementRecord& record, long double perAccess)
{
    const long double beyond =
        std::max(varianceBeyondQuantisation(run.reference.fit, perAccess),
                 pooledBeyondQuantisation(record.pollNoiseNs2, record.pollNoiseDof, perAccess));
    if (!(beyond > 0)) return perAccess;
    const long double access = perAccess * FIT_SUB_TICKS_PER_TICK;
    return std::sqrt(access * access + 12.0L * beyond) / FIT_SUB_TICKS_PER_TICK;
}

}  // namespace

MeasurementRecord referenceRecord(const JointRun& run, const GateStretch& stretch, long double perAccess)
{
    MeasurementRecord record;
    record.inputDivider = 1;
    const TimedInput& track = run.reference;
    if (track.fit.points < 2) {
        const bool signalFailed = run.gate.end == counter::END_NO_SIGNAL || run.gate.end == counter::END_STOPPED;
        const bool moved = run.gate.waitWatch.moved || track.falls() != 0 || track.fit.points != 0;
        if (signalFailed && moved) record.end = counter::END_UNTIMED;
        return record;
    }
    record.end = counter::END_COMPLETE;
    record.periods = track.lastFalls - track.firstFalls;
    const std::uint64_t halfTick = FIT_SUB_TICKS_PER_TICK / 2;
    record.ticks = static_cast<std::uint32_t>((track.lastElapsed - track.firstElapsed + halfTick) >> FIT_SUB_TICK_BITS);
    record.statusReads = stretch.statusReads;
    record.timerPolls = stretch.timerPolls;
    record.pausedNs = stretch.pausedNs;
    record.startNs = track.firstNs;
    record.stopNs = track.lastNs;
    record.longestPollGapNs = run.gate.longestPollGapNs;
    const MeasurementSetup exact{
        .statusPort = 0, .input = INPUT_REFERENCE, .gateSeconds = 0.0f, .correction = 1.0f, .fitCorrection = 1.0};
    record.classicHz = record.periods != 0 ? frequencyFromCount(record.periods, record.ticks, exact) : 0.0f;
    record.fittedHz = record.classicHz;
    if (const auto slope = fitPollSlope(track.fit, perAccess)) setFittedFields(record, *slope, 1.0, 1);
    return record;
}

MeasurementRecord signalRecord(const JointRun& run, const GateStretch& stretch, const JointSetup& setup,
                               const Calibration& calibration, long double perAccess)
{
    MeasurementRecord record;
    record.end = run.gate.end;
    record.inputDivider = inputTable[setup.input].prescale;
    if (run.gate.end != counter::END_COMPLETE) return record;
    record.longestPollGapNs = run.gate.longestPollGapNs;
    record.longestReadGapNs = run.longestReadGapNs;
    record.edgeJitterNs = edgeJitterNs(run.signal.rises.fit, perAccess);
    poolPollNoise(record, run.signal.rises.fit, setup);
    record.periods = run.signal.falls();
    record.ticks = elapsedTicks(run.gate.timer);
    record.statusReads = stretch.statusReads;
    record.timerPolls = stretch.timerPolls;
    record.pausedNs = stretch.pausedNs;
    record.startNs = stretch.startNs;
    record.stopNs = stretch.stopNs;
    const MeasurementSetup corrected{.statusPort = 0,
                                     .input = setup.input,
                                     .gateSeconds = 0.0f,
                                     .correction = calibration.correction,
                                     .fitCorrection = calibration.fitCorrection};
    record.classicHz = record.periods != 0 ? frequencyFromCount(record.periods, record.ticks, corrected) : 0.0f;
    record.fittedHz = record.classicHz;
    const auto slope = fitSlopeWithFalls(run.signal.rises.fit, run.signal.fallFit, record.periods, exactTicks(run.gate.timer),
                                         noiseTicksPerAccess(run, record, perAccess));
    if (!slope) return record;
    setFittedFields(record, *slope, calibration.fitCorrection, record.inputDivider);
    return record;
}

bool inputsAgree(const JointRun& run, const JointSetup& setup)
{
    if (run.check.mask == 0 || run.chain.edges == 0) return true;
    const std::uint64_t halfRatio = inputEntry(setup.input + 1).prescale / inputTable[setup.input].prescale / 2;
    return run.chain.lastFalls - run.chain.firstFalls == run.chain.edges * halfRatio;
}


}  // namespace measure
