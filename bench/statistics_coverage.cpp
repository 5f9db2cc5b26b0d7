// How honest lptfreq-stats' run statistics are, on the simulated PC: runs of
// readings taken as the measurement screen takes them (classic: a
// calibration and a reading each pass; fit: joint gates whose reference is
// combined over the run's last gates, from an empty history as at the start
// of a run), at several frequencies of a constant signal, each run fed to
// the running statistics. It prints, per case and for each reading, the
// fraction of runs whose mean lies within two of its stated standard
// uncertainties of the true frequency (σ/√n beside it for comparison), and
// the fraction whose trend lies within three of its standard errors of zero.
//
//   statistics_coverage [--runs N] [--readings N] [--jobs N]
//
// --runs: runs per case (default 400: 1600 runs per reading, so that a
// coverage near 99 % is known to about 0.25 %; about six minutes on four
// cores); --readings:
// readings per run (default 100); --jobs: worker threads (default 4).
// Ends with status 1 when a reading's mean coverage is below 93 % or its
// trend coverage below 99 %.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/accuracy_sweep.h"
#include "bench/number_argument.h"
#include "measure/calibration.h"
#include "measure/fastest_input.h"
#include "measure/reference_combination.h"
#include "platform/pc_hardware.h"
#include "platform/sim/noise.h"
#include "platform/sim/simulated_pc.h"
#include "state/counter_state.h"
#include "state/reference_history.h"
#include "stats/running_statistics.h"

namespace {

constexpr double REFERENCE_HZ = 10000000.0;
constexpr double EXPECTED_REFERENCE_HZ = REFERENCE_HZ / platform::pc::REFERENCE_DIVIDER;
constexpr std::uint16_t STATUS_PORT = 0x379;  // LPT1 status register: the divider board's inputs
constexpr double MEAN_GOAL = 0.93;   // runs whose mean is within two stated uncertainties
constexpr double TREND_GOAL = 0.99;  // runs whose trend is within three standard errors of zero
constexpr std::uint64_t RUN_STREAM = 0x5354415453ull;  // "STATS": seeds apart from the accuracy sweep's

struct CoverageCase {
    const char* name;
    int range;    // measure::InputKind
    double hz;    // the signal
    int gate;     // index into counter::gateTimes
    bool fit;     // fit mode's reading; the classic one otherwise
};

constexpr CoverageCase CASES[] = {
    {"classic 1 kHz 0.1 s", 0, 1000.0, 0, false},
    {"classic 443.3619 kHz 0.1 s", 1, 443361.9, 0, false},
    {"classic 4.433619 MHz 0.1 s", 2, 4433619.0, 0, false},
    {"classic 27 MHz 0.2 s", 2, 27000000.0, 1, false},
    {"fit 1 kHz 0.1 s", 0, 1000.0, 0, true},
    {"fit 443.3619 kHz 0.1 s", 1, 443361.9, 0, true},
    {"fit 4.433619 MHz 0.1 s", 2, 4433619.0, 0, true},
    {"fit 27 MHz 0.2 s", 2, 27000000.0, 1, true},
};
constexpr std::size_t CASE_COUNT = sizeof CASES / sizeof CASES[0];

struct Options {
    int runs = 400;
    int readings = 100;
    unsigned jobs = 4;
};

// One run's verdicts: the mean's and the trend's error over what was stated.
struct RunOutcome {
    double meanZ = 0, naiveZ = 0, trendZ = 0;
    bool complete = false;  // every reading complete (none lost)
};

double secondsOf(std::uint64_t ns) { return static_cast<double>(ns) * 1e-9; }

// The reading the screen shows: the fitted one in double where a fit was
// made, else the classic one through its float.
double shownHz(const counter::MeasurementRecord& signal, bool fit)
{
    if (fit && signal.fitted) return signal.fittedHz;
    return static_cast<float>(fit ? signal.fittedHz : signal.classicHz);
}

RunOutcome runOne(const CoverageCase& which, int readings, std::uint64_t seed)
{
    bench::AccuracyCase trial{};
    trial.range = which.range;
    trial.trueHz = which.hz;
    trial.gate = which.gate;
    platform::sim::SimulatedPc pc(bench::trialSettings(trial, seed));
    pc.advancePs(bench::startPhasePs(seed));
    const auto range = static_cast<measure::InputKind>(which.range);
    const float gate = counter::gateTime(which.gate);
    stats::RunningStatistics statistics;
    counter::ReferenceHistory history;
    counter::MeasurementRecord last;
    RunOutcome outcome;
    for (int i = 0; i < readings; ++i) {
        const double at = secondsOf(pc.clockNs());
        counter::MeasurementRecord signal;
        double sharedHz = 0.0;  // the combined reference's part of the reading's uncertainty
        if (which.fit) {
            const measure::JointSetup setup{STATUS_PORT, range, range, gate, EXPECTED_REFERENCE_HZ};
            const measure::JointGate joint = measure::withCombinedReference(
                history, measure::measureFastestInput(pc, setup, last), EXPECTED_REFERENCE_HZ);
            signal = joint.signal;
            if (signal.fitted && joint.reference.fitted) sharedHz = joint.reference.fittedUncertainty * signal.fittedHz;
            last = signal;
        } else {
            signal = measure::measureCalibrated(pc, {STATUS_PORT, range, gate}, EXPECTED_REFERENCE_HZ).signal;
        }
        if (signal.end != counter::END_COMPLETE) return outcome;
        stats::addReading(statistics, at, shownHz(signal, which.fit));
        if (sharedHz > 0)
            stats::addSharedUncertainty(statistics, sharedHz,
                                        measure::referenceLineGates(gate, static_cast<std::uint32_t>(i + 1)));
    }
    const stats::RunningFigures figures = stats::runningFigures(statistics);
    const double error = figures.meanHz - which.hz;
    outcome.meanZ = error / *figures.meanUncertaintyHz;
    outcome.naiveZ = error / (figures.deviationHz / std::sqrt(static_cast<double>(readings)));
    outcome.trendZ = *figures.trendHzPerHour / *figures.trendUncertaintyHzPerHour;
    outcome.complete = true;
    return outcome;
}

std::uint64_t seedOf(std::size_t caseIndex, int run)
{
    using platform::sim::mixBits;
    return mixBits(RUN_STREAM ^ mixBits(caseIndex * 100003u + static_cast<std::uint64_t>(run)));
}

// Every run of every case, spread over the jobs; outcomes[case][run].
std::vector<std::vector<RunOutcome>> runAll(const Options& options)
{
    const auto runs = static_cast<std::size_t>(options.runs);  // 1 or more (parseOptions)
    std::vector<std::vector<RunOutcome>> outcomes(CASE_COUNT, std::vector<RunOutcome>(runs));
    std::atomic<std::size_t> next{0};
    const std::size_t total = CASE_COUNT * runs;
    auto work = [&] {
        for (std::size_t task; (task = next++) < total;) {
            const std::size_t caseIndex = task / runs;
            const std::size_t run = task % runs;
            outcomes[caseIndex][run] =
                runOne(CASES[caseIndex], options.readings, seedOf(caseIndex, static_cast<int>(run)));
        }
    };
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < options.jobs; ++j) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    return outcomes;
}

struct Tally {
    int runs = 0, lost = 0, meanWithin = 0, naiveWithin = 0, trendWithin = 0;
    double meanSquares = 0, trendSquares = 0;

    void add(const RunOutcome& outcome)
    {
        if (!outcome.complete) {
            ++lost;
            return;
        }
        ++runs;
        meanWithin += std::fabs(outcome.meanZ) <= 2;
        naiveWithin += std::fabs(outcome.naiveZ) <= 2;
        trendWithin += std::fabs(outcome.trendZ) <= 3;
        meanSquares += outcome.meanZ * outcome.meanZ;
        trendSquares += outcome.trendZ * outcome.trendZ;
    }
    double share(int count) const { return runs != 0 ? static_cast<double>(count) / runs : 0.0; }
};

void printTally(const char* name, const Tally& tally)
{
    std::printf("%-30s %5d %4d   %6.1f %%  %6.2f   %6.1f %%   %6.1f %%  %6.2f\n", name, tally.runs, tally.lost,
                100 * tally.share(tally.meanWithin), std::sqrt(tally.meanSquares / std::max(1, tally.runs)),
                100 * tally.share(tally.naiveWithin), 100 * tally.share(tally.trendWithin),
                std::sqrt(tally.trendSquares / std::max(1, tally.runs)));
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        bool parsed = false;
        if (std::strcmp(argv[i], "--runs") == 0) parsed = bench::parseEntireNumber(argv[i + 1], options.runs);
        else if (std::strcmp(argv[i], "--readings") == 0) parsed = bench::parseEntireNumber(argv[i + 1], options.readings);
        else if (std::strcmp(argv[i], "--jobs") == 0) parsed = bench::parseEntireNumber(argv[i + 1], options.jobs);
        if (!parsed) return false;
    }
    return argc % 2 == 1 && options.runs >= 1 && options.runs <= 100000 && options.readings >= 3 &&
           options.readings <= 1000000 && options.jobs >= 1 && options.jobs <= 1024;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: statistics_coverage [--runs N] [--readings N] [--jobs N]\n");
        return 2;
    }
    const auto outcomes = runAll(options);
    std::printf("%d runs of %d readings per case, a constant signal on the simulated PC\n", options.runs,
                options.readings);
    std::printf("%-30s %5s %4s   %8s  %6s   %8s   %8s  %6s\n", "case", "runs", "lost", "mean<=2u", "z rms",
                "s/rn<=2", "trend<=3", "z rms");
    Tally byReading[2];
    for (std::size_t c = 0; c < CASE_COUNT; ++c) {
        Tally tally;
        for (const RunOutcome& outcome : outcomes[c]) tally.add(outcome);
        for (const RunOutcome& outcome : outcomes[c]) byReading[CASES[c].fit].add(outcome);
        printTally(CASES[c].name, tally);
    }
    printTally("all classic", byReading[0]);
    printTally("all fit", byReading[1]);
    bool met = true;
    for (const Tally& tally : byReading)
        met = met && tally.lost == 0 && tally.share(tally.meanWithin) >= MEAN_GOAL &&
              tally.share(tally.trendWithin) >= TREND_GOAL;
    std::printf("goals (mean within 2u in >= 93 %% of runs, trend within 3 standard errors in >= 99 %%): %s\n",
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
