// The accuracy Monte Carlo on the simulated PC (see accuracy_sweep.h): a
// table of every case, the two readings side by side per gate time, and as
// its last lines the fitted readings' rms over the theory's and the honesty
// of their stated uncertainty (fit mode's reading, the joint gates, under the
// plain names; the calibrated pass's after "calibrated-"), the classic
// reading's worst error over its bound and its rms error over the theory's,
// the fitted reading's gain at 1 s and 1 kHz, the random frequencies' error
// over the theory, and the joint gates' figures with the verdicts on every
// goal. The fixed cases run again under heavy jitter (HEAVY_JITTERS), and
// the random frequencies have groups of it: the goals on the stated
// uncertainty are judged over those too, the precision goals without them.
//
//   accuracy [--jobs N] [--phase-scale X] [--write SOURCE_DIR] [--heavy-jitter-only yes] [--classic-only]
//
// --jobs: worker threads, 1 to 1024 (default: every core); --phase-scale:
// phases per case times X, above 0 and at most 100 (1 = the full Monte
// Carlo); --write: puts the figures into SOURCE_DIR/docs/accuracy.md and
// the chart into SOURCE_DIR/docs/accuracy.svg; --heavy-jitter-only yes:
// only the heavy jitters' fixed cases and random groups, the goals on the
// stated uncertainty judged over them alone; --classic-only: the fixed
// cases' calibrated passes alone (the heavy jitters' too), without the joint
// gates and the random frequencies, for the classic bound's verdict (the
// test runs this).
// Ends with status 1 when a classic reading leaves its bound, or, with at
// least the full phases, when the joint gates miss a goal (their precision,
// readings per minute, stated uncertainty, error over the theory at random
// frequencies).
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "bench/accuracy_report.h"
#include "bench/accuracy_sweep.h"
#include "bench/fit_goals.h"
#include "bench/joint_report.h"
#include "bench/number_argument.h"

namespace {

struct Options {
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    double phaseScale = 1.0;
    const char* writeDir = nullptr;
    bool heavyJitterOnly = false;  // the heavy jitters' cases alone, their honesty's goals judged
    bool classicOnly = false;      // the classic bound's verdict alone
};

// More phases than this times the full Monte Carlo's would run for days.
constexpr double MAX_PHASE_SCALE = 100.0;
constexpr unsigned MAX_JOBS = 1024;

using bench::parseEntireNumber;

bool parseOptions(int argc, char** argv, Options& options)
{
    int words = argc;
    if (argc > 1 && std::strcmp(argv[argc - 1], "--classic-only") == 0) {
        options.classicOnly = true;
        --words;
    }
    for (int i = 1; i + 1 < words; i += 2) {
        bool parsed = true;
        if (std::strcmp(argv[i], "--jobs") == 0) parsed = parseEntireNumber(argv[i + 1], options.jobs);
        else if (std::strcmp(argv[i], "--phase-scale") == 0) parsed = parseEntireNumber(argv[i + 1], options.phaseScale);
        else if (std::strcmp(argv[i], "--write") == 0) options.writeDir = argv[i + 1];
        else if (std::strcmp(argv[i], "--heavy-jitter-only") == 0) parsed = std::strcmp(argv[i + 1], "yes") == 0;
        else return false;
        if (!parsed) return false;
        if (std::strcmp(argv[i], "--heavy-jitter-only") == 0) options.heavyJitterOnly = true;
    }
    const bool alone = !(options.classicOnly && (options.writeDir != nullptr || options.heavyJitterOnly));
    return words % 2 == 1 && alone && options.jobs >= 1 && options.jobs <= MAX_JOBS && options.phaseScale > 0 &&
           options.phaseScale <= MAX_PHASE_SCALE;
}

// The fixed cases without their joint gates: the classic reading's worst
// error over its bound, status 1 where a reading leaves it.
int classicVerdict(const Options& options)
{
    std::vector<bench::AccuracyCase> plan = bench::monteCarloPlan(options.phaseScale);
    const std::vector<bench::AccuracyCase> heavy = bench::heavyJitterPlan(options.phaseScale);
    plan.insert(plan.end(), heavy.begin(), heavy.end());
    for (bench::AccuracyCase& which : plan) which.jointRuns = 0;
    const std::vector<bench::AccuracyResult> results = bench::runCases(plan, options.jobs);
    const bench::AccuracySummary summary = bench::summarise(results);
    std::fputs(bench::caseTable(results).c_str(), stdout);
    std::fputs(bench::summaryLines(summary).c_str(), stdout);
    return summary.worstToBound > 1.0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: accuracy [--jobs N] [--phase-scale X] [--write SOURCE_DIR] [--heavy-jitter-only yes] "
                             "[--classic-only]\n");
        return 2;
    }
    if (options.heavyJitterOnly && options.writeDir != nullptr) {
        std::fprintf(stderr, "accuracy: --write needs the whole Monte Carlo, not --heavy-jitter-only\n");
        return 2;
    }
    if (options.classicOnly) return classicVerdict(options);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<bench::AccuracyResult> results =
        options.heavyJitterOnly ? std::vector<bench::AccuracyResult>{}
                                : bench::runCases(bench::monteCarloPlan(options.phaseScale), options.jobs);
    const std::vector<bench::AccuracyResult> heavy =
        bench::runCases(bench::heavyJitterPlan(options.phaseScale), options.jobs);
    std::vector<bench::AccuracyCase> randomPlan = bench::randomFrequencyPlan(options.phaseScale);
    if (options.heavyJitterOnly)
        std::erase_if(randomPlan, [](const bench::AccuracyCase& c) { return !bench::isHeavyJitter(c); });
    const std::vector<bench::AccuracyResult> hard = bench::runCases(randomPlan, options.jobs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const bench::AccuracySummary summary = bench::summarise(results);
    std::fputs(bench::caseTable(results).c_str(), stdout);
    std::fputs(bench::heavyJitterTable(heavy).c_str(), stdout);
    std::fputs(bench::gateTable(results).c_str(), stdout);
    std::fputs(bench::hardCaseTable(hard, bench::FitReading::JOINT).c_str(), stdout);
    std::fputs(bench::hardCaseTable(hard, bench::FitReading::CALIBRATED).c_str(), stdout);
    std::printf("monte-carlo-seconds: %.1f (%u jobs)\n", seconds, options.jobs);
    if (options.writeDir != nullptr && !bench::writeReport(options.writeDir, results, hard)) return 2;
    std::fputs(bench::summaryLines(summary).c_str(), stdout);
    const bench::HardCaseFigures random = bench::hardCaseSummary(hard, bench::FitReading::JOINT);
    std::fputs(bench::hardCaseLines(random, bench::FitReading::JOINT).c_str(), stdout);
    std::fputs(bench::hardCaseLines(bench::hardCaseSummary(hard, bench::FitReading::CALIBRATED),
                                    bench::FitReading::CALIBRATED)
                   .c_str(),
               stdout);
    // Precision is judged on the sweep's own port timing; the honesty of the
    // stated uncertainty on the heavy jitters too.
    const bench::AccuracySummary heavySummary = bench::summarise(heavy);
    std::fputs(bench::heavyJitterLines(heavySummary).c_str(), stdout);
    std::vector<bench::AccuracyResult> everyFixed = results;
    everyFixed.insert(everyFixed.end(), heavy.begin(), heavy.end());
    const bench::FitSummary honesty = bench::summariseFit(everyFixed, bench::FitReading::JOINT);
    const bench::JointSummary joint = bench::summariseJoint(results);
    std::fputs(bench::jointLines(joint).c_str(), stdout);
    std::fputs(bench::fitGoalLines(honesty, random).c_str(), stdout);
    if (summary.worstToBound > 1.0 || heavySummary.worstToBound > 1.0) return 1;
    if (options.heavyJitterOnly) return options.phaseScale < 1.0 || bench::judgeFitGoals(honesty, random).all() ? 0 : 1;
    // The goals rest on the rms of many phases; a scaled-down run only shows them.
    const bool goalsMet = bench::jointGoalsMet(joint) && bench::judgeFitGoals(honesty, random).all();
    return options.phaseScale < 1.0 || goalsMet ? 0 : 1;
}
