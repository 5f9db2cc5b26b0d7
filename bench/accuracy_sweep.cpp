// The accuracy Monte Carlo. Times below are in seconds, errors relative.
//
// A timed interval of the classic reading ends on two falling edges. Each
// end is seen by the status read that follows the edge, and the timer's gate
// is written one read later, so an end lands d = u + r after its edge: u the
// wait from the edge to that read (0 to one access time), r the read itself.
// The timer counts the clocks between the two writes, less one: its first
// clock reloads the count. So the tick count of an interval of true length T
// is  f T - 1 + W + f (d_stop - d_start) + (frac(f t_start) - frac(f t_stop)),
// f the timer clock and W the wraps, which the classic reading takes as
// 65536 ticks instead of 65535. With accesses of io +- J:
//   |d_stop - d_start| < io + 3 J  and  |frac - frac| < 1,
// so one interval is off by less than (tick + access) with access = io + 3 J,
// beside the known -1 + W. A reading after calibration divides the signal's
// count over time by the reference's, so its worst case is
//   (tick + access) (1 / T_signal + 1 / T_reference)
//   + |(W_ref - 1) / M_ref - (W_sig - 1) / M_sig|       (M the counted ticks)
//   + the float stores: half an ulp of each of the seven stored values.
// The variance of its timing (the reading computed from N / (M - W + 1),
// without float stores): each end has tick^2 / 12 + io^2 / 12 + 3/2 sigma_J^2
// (the tick phase, the wait u, whose read is picked by its length, and the
// read r), twice per interval over T^2, for the signal and the reference.
// The float stores are left out there: at long gates they are no longer
// random but a fixed rounding of the true value.
// The fitted reading fits every poll as a point with the same noise as an
// end; the slope's variance is sigma^2 / S(nn) per period^2, with
// S(nn) = (k^3 - k) / 12 + N^2 / 2 for k polls at n = 0 .. N-1 and the two
// edges at 0 and N.
#include "bench/accuracy_sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <thread>

#include "bench/fit_theory.h"
#include "measure/calibration.h"
#include "measure/fitted_uncertainty.h"
#include "measure/gate_timer.h"
#include "measure/measurement.h"
#include "measure/range_bands.h"
#include "platform/numbers/parts_per_million.h"
#include "platform/pc_hardware.h"
#include "platform/sim/noise.h"
#include "platform/sim/simulated_pc.h"
#include "state/counter_state.h"
#include "state/measurement_record.h"

namespace bench {

namespace {

namespace pc = platform::pc;
using counter::MeasurementRecord;

constexpr double REFERENCE_HZ = 10000000.0;
constexpr double TICK = SWEEP_TICK_SECONDS;
constexpr double IO = SWEEP_IO_NS * 1e-9;
// The near-normal draw's reach, and the bound on an end's access.
double accessBound(double jitterNs)
{
    const double jitterLimit = std::min(3.4641 * jitterNs * 1e-9, IO);
    return IO + 3 * jitterLimit;
}

// The bound on how far an edge's jitter moves it: the near-normal draw's reach.
double edgeJitterBound(double edgeJitterNs) { return 3.4641 * edgeJitterNs * 1e-9; }
using platform::PPM;
constexpr std::uint16_t STATUS_PORT = 0x379;  // LPT1 status register: the divider board's inputs
constexpr std::uint64_t PHASE_SPAN_PS = 100'000'000'000ull;  // start phases: 0 to 100 ms
constexpr std::uint64_t PHASE_STREAM = 0x5048415345ull;      // "PHASE"

struct Range {
    measure::InputKind kind;
    double prescale;
    double frequencies[5];
};

// 1 kHz and 19.5 kHz at the port appear in every range where they fit.
constexpr Range RANGES[] = {
    {measure::INPUT_RANGE_LOW, 1, {20.0, 137.5, 1000.0, 4433.619, 19500.0}},
    {measure::INPUT_RANGE_MIDDLE, 64, {2000.0, 12345.6, 64000.0, 443361.9, 1000000.0}},
    {measure::INPUT_RANGE_HIGH, 4096, {100000.0, 4096000.0, 4433619.0, 27000000.0, 79872000.0}},
};

// Full phases by gate time: at least 200, fewer only at the longest gates.
constexpr int PHASES_BY_GATE[counter::GATE_TIME_COUNT] = {200, 200, 200, 200, 100, 50, 50, 50};

// The joint gates of a fixed case at the full phases: 400 readings, in runs
// short enough that the shared reference of a run's readings leaves the
// estimates near those of independent readings. Where the reference's error
// leads (the long gates, whose line holds its 16 newest gates), a run's
// readings share most of it: 20 runs of ten gave the error over the stated
// uncertainty a scatter of about 16 % per case, 50 runs of four about 10 %,
// which still put the lowest of the 120 cases near 0.8 with every one
// honest; 100 runs of four, about 7 %. Up to 1 s the line holds 128 gates,
// a run's warm-up is long and the reference a small part of each reading's
// error: 25 runs of 16; at 2 s and 5 s, 72 and 29 gates: 50 runs of eight.
constexpr int JOINT_READINGS = 400;
constexpr int JOINT_RUNS_BY_GATE[counter::GATE_TIME_COUNT] = {25, 25, 25, 25, 50, 50, 100, 100};

double prescaleOf(int range) { return RANGES[range].prescale; }

// Half an ulp of a stored float, and the variance of its rounding, relative.
double halfUlp(float value) { return (std::nextafter(std::fabs(value), INFINITY) - std::fabs(value)) / 2 / std::fabs(value); }

// The classic reading's float stores of one measurement (seconds, 1 / seconds, frequency).
struct Stores {
    float seconds, perSecond, frequency;
};

Stores storesOf(const MeasurementRecord& record, float correction)
{
    const float seconds = static_cast<float>(static_cast<long double>(record.ticks) * measure::SECONDS_PER_TIMER_TICK);
    const float perSecond = static_cast<float>(1.0L / seconds);
    return {seconds, perSecond, static_cast<float>(static_cast<long double>(record.periods) * perSecond * correction)};
}

double storesHalfUlps(const Stores& s) { return halfUlp(s.seconds) + halfUlp(s.perSecond) + halfUlp(s.frequency); }

double wrapBias(const MeasurementRecord& record)
{
    const double wraps = record.ticks / 65536u;
    return (wraps - 1) / record.ticks;
}

// The ticks of the timed interval without the known offsets: the reload's
// missing tick and the one extra tick of every wrap.
long double timedTicks(const MeasurementRecord& record)
{
    return static_cast<long double>(record.ticks) - record.ticks / 65536u + 1;
}

// The classic reading from its count and ticks alone, exactly.
double timingHz(const MeasurementRecord& ref, const MeasurementRecord& sig, double prescale)
{
    const long double expected = REFERENCE_HZ / pc::REFERENCE_DIVIDER;
    return static_cast<double>(prescale * expected * sig.periods * timedTicks(ref) / (timedTicks(sig) * ref.periods));
}

// The pass's loop polls once in every period.
double fitPeriodVariance(const MeasurementRecord& record)
{
    return 1.0 / slopeSumOfSquares(record.timerPolls, record.timerPolls, record.periods);
}

void fillTheory(AccuracyTrial& trial, const MeasurementRecord& ref, const MeasurementRecord& sig, double sigPeriod,
                float correction, const AccuracyCase& which)
{
    const double variance = pointVariance(which);
    const double access = accessBound(which.ioJitterNs) + 2 * edgeJitterBound(which.edgeJitterNs);
    const double refPeriod = pc::REFERENCE_DIVIDER / REFERENCE_HZ;
    const double refSeconds = ref.periods * refPeriod;
    const double sigSeconds = sig.periods * sigPeriod;
    const Stores refStores = storesOf(ref, 1.0f);
    const Stores sigStores = storesOf(sig, correction);
    trial.boundPpm = ((TICK + access) * (1 / sigSeconds + 1 / refSeconds) +
                      std::fabs(wrapBias(ref) - wrapBias(sig)) + storesHalfUlps(refStores) + storesHalfUlps(sigStores) +
                      halfUlp(correction)) *
                     PPM;
    trial.classicTheoryVar =
        2 * variance * (1 / (sigSeconds * sigSeconds) + 1 / (refSeconds * refSeconds)) * PPM * PPM;
    trial.fittedTheoryVar = variance *
                            (fitPeriodVariance(sig) / (sigPeriod * sigPeriod) +
                             fitPeriodVariance(ref) / (refPeriod * refPeriod)) *
                            PPM * PPM;
}

AccuracyTrial failedTrial()
{
    AccuracyTrial trial;
    trial.classicErrorPpm = trial.fittedErrorPpm = PPM;  // a whole reading lost: far outside every bound
    trial.boundPpm = 1;
    return trial;
}

}  // namespace

double pointVariance(const AccuracyCase& which)
{
    const double edge = which.edgeJitterNs * 1e-9;
    return pollVariance(TICK, IO, which.ioJitterNs * 1e-9) + edge * edge;
}

platform::sim::SimSettings trialSettings(const AccuracyCase& which, std::uint64_t seed)
{
    platform::sim::SimSettings settings;
    settings.signalHz = which.trueHz;
    settings.referenceHz = REFERENCE_HZ;
    settings.clockPpm = SWEEP_CLOCK_PPM;
    settings.ioNs = SWEEP_IO_NS;
    settings.ioJitterNs = which.ioJitterNs;
    settings.jitterNs = which.edgeJitterNs;
    settings.seed = seed;
    settings.speed = 0.0;
    return settings;
}

std::uint64_t startPhasePs(std::uint64_t seed)
{
    return platform::sim::mixBits(platform::sim::noiseStream(seed, PHASE_STREAM)) % PHASE_SPAN_PS;
}

double portHz(const AccuracyCase& which) { return which.trueHz / prescaleOf(which.range); }

namespace {

int scaled(int count, double phaseScale) { return std::max(1, static_cast<int>(count * phaseScale)); }

// The case with its joint runs scaled: runs and readings in all scale, the
// runs staying at least one and their readings at least one each.
AccuracyCase withJointRuns(AccuracyCase which, int runs, int readingsPerRun, double phaseScale)
{
    which.jointRuns = scaled(runs, phaseScale);
    which.jointReadings = std::max(1, scaled(runs * readingsPerRun, phaseScale) / which.jointRuns);
    return which;
}

}  // namespace

// The gates the heavy jitters' fixed cases run at: 0.1 s and 1 s.
constexpr int HEAVY_JITTER_GATES[] = {0, 3};

bool isHeavyJitter(const AccuracyCase& which)
{
    for (const SweepJitter& jitter : HEAVY_JITTERS)
        if (which.ioJitterNs == jitter.ioNs && which.edgeJitterNs == jitter.edgeNs) return true;
    return false;
}

std::vector<AccuracyCase> heavyJitterPlan(double phaseScale)
{
    std::vector<AccuracyCase> plan;
    for (const SweepJitter& jitter : HEAVY_JITTERS)
        for (int range = 0; range < counter::RANGE_COUNT; ++range)
            for (double frequency : RANGES[range].frequencies)
                for (int gate : HEAVY_JITTER_GATES) {
                    AccuracyCase which{range, frequency, gate, scaled(PHASES_BY_GATE[gate], phaseScale), jitter.ioNs};
                    which.edgeJitterNs = jitter.edgeNs;
                    plan.push_back(withJointRuns(which, JOINT_RUNS_BY_GATE[gate], JOINT_READINGS / JOINT_RUNS_BY_GATE[gate], phaseScale));
                }
    return plan;
}

std::vector<AccuracyCase> monteCarloPlan(double phaseScale)
{
    std::vector<AccuracyCase> plan;
    for (int range = 0; range < counter::RANGE_COUNT; ++range)
        for (double frequency : RANGES[range].frequencies)
            for (int gate = 0; gate < counter::GATE_TIME_COUNT; ++gate)
                plan.push_back(withJointRuns({range, frequency, gate, scaled(PHASES_BY_GATE[gate], phaseScale)},
                                             JOINT_RUNS_BY_GATE[gate], JOINT_READINGS / JOINT_RUNS_BY_GATE[gate],
                                             phaseScale));
    return plan;
}

namespace {

constexpr int FREQUENCIES_PER_GROUP = 24;
constexpr int RANDOM_PHASES_BY_GATE[counter::GATE_TIME_COUNT] = {24, 24, 20, 16, 12, 8, 6, 6};
// Joint runs per frequency, of 25 readings each: 50 readings at every gate
// time, the warm-up of a run at short gates being long (jointWarmUpGates).
constexpr int RANDOM_JOINT_RUNS_BY_GATE[counter::GATE_TIME_COUNT] = {2, 2, 2, 2, 2, 2, 2, 2};
constexpr int RANDOM_JOINT_READINGS_PER_RUN = 25;
constexpr double RANDOM_JITTERS_NS[] = {0.0, SWEEP_IO_JITTER_NS};
constexpr std::uint64_t FREQUENCY_STREAM = 0x4652455155ull;  // "FREQU"
constexpr int HEAVY_JITTER_RANDOM_GATES = 4;                 // 0.1 s to 1 s

// A frequency log-uniform over the range's band, in whole microhertz.
double drawFrequency(int range, std::uint64_t draw)
{
    const double unit = static_cast<double>(platform::sim::mixBits(draw) >> 11) / 9007199254740992.0;  // [0, 1)
    const measure::RangeBand& band = measure::RANGE_BANDS[range];
    const double hz = band.lowHz * std::pow(band.highHz / band.lowHz, unit);
    return std::round(hz * 1e6) / 1e6;
}

}  // namespace

namespace {

// One group of random frequencies: a range, a gate time and a port timing.
void addRandomGroup(std::vector<AccuracyCase>& plan, int range, int gate, SweepJitter jitter, std::uint64_t& draw,
                    double phaseScale)
{
    for (int i = 0; i < FREQUENCIES_PER_GROUP; ++i) {
        AccuracyCase which{range, drawFrequency(range, ++draw), gate, scaled(RANDOM_PHASES_BY_GATE[gate], phaseScale),
                           jitter.ioNs};
        which.edgeJitterNs = jitter.edgeNs;
        // Each joint run warms up (jointWarmUpGates): a scaled-down run gives them to fewer frequencies.
        if (i < scaled(FREQUENCIES_PER_GROUP, phaseScale))
            which = withJointRuns(which, RANDOM_JOINT_RUNS_BY_GATE[gate], RANDOM_JOINT_READINGS_PER_RUN, phaseScale);
        plan.push_back(which);
    }
}

}  // namespace

std::vector<AccuracyCase> randomFrequencyPlan(double phaseScale)
{
    std::vector<AccuracyCase> plan;
    std::uint64_t draw = FREQUENCY_STREAM;
    for (int range = 0; range < counter::RANGE_COUNT; ++range)
        for (int gate = 0; gate < counter::GATE_TIME_COUNT; ++gate)
            for (double jitter : RANDOM_JITTERS_NS) addRandomGroup(plan, range, gate, {jitter, 0.0}, draw, phaseScale);
    // The heavy jitters after, so that the groups above keep their frequencies;
    // up to 1 s, where a gate holds the fewest edges to average the jitter over
    // (the longer gates' runs would take most of the Monte Carlo's time).
    for (const SweepJitter& jitter : HEAVY_JITTERS)
        for (int range = 0; range < counter::RANGE_COUNT; ++range)
            for (int gate = 0; gate < HEAVY_JITTER_RANDOM_GATES; ++gate)
                addRandomGroup(plan, range, gate, jitter, draw, phaseScale);
    return plan;
}

std::uint64_t trialSeed(const AccuracyCase& which, int phase)
{
    using platform::sim::mixBits;
    return mixBits(mixBits(static_cast<std::uint64_t>(which.range) * 8 + static_cast<std::uint64_t>(which.gate)) ^
                   static_cast<std::uint64_t>(which.trueHz * 1000) ^ mixBits(static_cast<std::uint64_t>(phase)));
}

AccuracyTrial runTrial(const AccuracyCase& which, std::uint64_t seed)
{
    platform::sim::SimulatedPc pc(trialSettings(which, seed));
    pc.advancePs(startPhasePs(seed));
    const measure::MeasurementSetup setup{STATUS_PORT, RANGES[which.range].kind, counter::gateTime(which.gate)};
    const std::uint64_t startNs = pc.clockNs();
    const measure::CalibratedPass pass = measure::measureCalibrated(pc, setup, REFERENCE_HZ / pc::REFERENCE_DIVIDER);
    const double passSeconds = static_cast<double>(pc.clockNs() - startNs) * 1e-9;
    const MeasurementRecord& ref = pass.reference;
    const MeasurementRecord& sig = pass.signal;
    if (ref.end != counter::END_COMPLETE || sig.end != counter::END_COMPLETE) return failedTrial();

    AccuracyTrial trial;
    trial.passSeconds = passSeconds;
    trial.classicErrorPpm = (sig.classicHz - which.trueHz) / which.trueHz * PPM;
    trial.fittedErrorPpm = (sig.fittedHz - which.trueHz) / which.trueHz * PPM;
    trial.timingErrorPpm = (timingHz(ref, sig, prescaleOf(which.range)) - which.trueHz) / which.trueHz * PPM;
    trial.fitted = sig.fitted;
    const double stated = measure::fittedRelativeUncertainty(sig, ref) * PPM;
    if (sig.fitted && stated > 0) trial.fittedZ = trial.fittedErrorPpm / stated;
    fillTheory(trial, ref, sig, prescaleOf(which.range) / which.trueHz, pass.calibration.correction, which);
    return trial;
}

AccuracyResult runCase(const AccuracyCase& which)
{
    AccuracyResult result;
    result.which = which;
    result.gateSeconds = counter::gateTime(which.gate);
    result.smallestBoundPpm = INFINITY;
    double classicSquares = 0, timingSquares = 0, fittedSquares = 0, classicTheory = 0, fittedTheory = 0;
    double zSquares = 0;
    int covered = 0;
    for (int phase = 0; phase < which.phases; ++phase) {
        const AccuracyTrial trial = runTrial(which, trialSeed(which, phase));
        result.fittedSecondsPerReading += trial.passSeconds / which.phases;
        classicSquares += trial.classicErrorPpm * trial.classicErrorPpm;
        fittedSquares += trial.fittedErrorPpm * trial.fittedErrorPpm;
        timingSquares += trial.timingErrorPpm * trial.timingErrorPpm;
        classicTheory += trial.classicTheoryVar;
        fittedTheory += trial.fittedTheoryVar;
        result.classicWorstPpm = std::max(result.classicWorstPpm, std::fabs(trial.classicErrorPpm));
        result.fittedWorstPpm = std::max(result.fittedWorstPpm, std::fabs(trial.fittedErrorPpm));
        result.worstToBound = std::max(result.worstToBound, std::fabs(trial.classicErrorPpm) / trial.boundPpm);
        result.smallestBoundPpm = std::min(result.smallestBoundPpm, trial.boundPpm);
        result.largestBoundPpm = std::max(result.largestBoundPpm, trial.boundPpm);
        if (!trial.fitted) continue;
        ++result.fittedTrials;
        zSquares += trial.fittedZ * trial.fittedZ;
        if (std::fabs(trial.fittedZ) <= 2) ++covered;
    }
    if (result.fittedTrials != 0) {
        result.fittedZRms = std::sqrt(zSquares / result.fittedTrials);
        result.fittedCoverage = static_cast<double>(covered) / result.fittedTrials;
    }
    const double count = which.phases;
    result.classicRmsPpm = std::sqrt(classicSquares / count);
    result.fittedRmsPpm = std::sqrt(fittedSquares / count);
    result.timingRmsPpm = std::sqrt(timingSquares / count);
    result.classicTheoryRmsPpm = std::sqrt(classicTheory / count);
    result.fittedTheoryRmsPpm = std::sqrt(fittedTheory / count);
    if (which.jointRuns > 0) result.joint = runJointCase(which);
    return result;
}

namespace {

// The longest cases first, so that no worker is left with one at the end.
std::vector<std::size_t> longestFirst(const std::vector<AccuracyCase>& plan)
{
    std::vector<std::size_t> order(plan.size());
    std::iota(order.begin(), order.end(), 0);
    auto cost = [&](std::size_t i) {
        const AccuracyCase& c = plan[i];
        return static_cast<double>(counter::gateTime(c.gate)) *
               (2 * c.phases + c.jointRuns * (jointWarmUpGates(c.gate) + c.jointReadings));
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
    return order;
}

}  // namespace

// Each trial runs on a simulated PC of its own, so the cases run in threads
// that share nothing but the next case to take and the results' slots.
std::vector<AccuracyResult> runCases(const std::vector<AccuracyCase>& plan, unsigned jobs)
{
    std::vector<AccuracyResult> results(plan.size());
    const std::vector<std::size_t> order = longestFirst(plan);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < order.size();) results[order[i]] = runCase(plan[order[i]]);
    };
    jobs = std::clamp<unsigned>(jobs, 1, static_cast<unsigned>(std::max<std::size_t>(plan.size(), 1)));
    std::vector<std::thread> workers;
    for (unsigned w = 1; w < jobs; ++w) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    return results;
}

}  // namespace bench
