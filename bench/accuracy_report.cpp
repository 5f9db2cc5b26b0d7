/*
 * Turns the Monte Carlo's results into text: tables and "name: value" lines for the console, and
 * the figures section of the accuracy document. The work has two stages: the summary functions
 * reduce cases to a few figures, and the table and line functions format them. Calibrated and
 * joint readings share the same code, with fitFigures choosing between them. writeReport joins it
 * all: it puts a new section between two markers in the document, draws the chart from the same
 * results, and replaces the two old files after both new ones are written.
 */
#include "bench/accuracy_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "state/counter_state.h"
#include "bench/accuracy_chart.h"
#include "bench/fit_goals.h"

#include "bench/report_text.h"

namespace bench {

namespace {

// writeReport finds the section by these exact texts, and figuresSection writes them back around
// the new figures so that the next run finds them again. A change here needs the same change in
// the document.
constexpr const char* SECTION_BEGIN = "<!-- accuracy figures: written by bench/accuracy --write -->";
constexpr const char* SECTION_END = "<!-- end of accuracy figures -->";

// A divisor of zero gives infinity, which leaves a running minimum as it is but shows up in a
// maximum.
double ratio(double a, double b) { return b > 0 ? a / b : INFINITY; }

// The smallest gain of the cases with this gate and this frequency at the port.
double gainAt(const std::vector<AccuracyResult>& results, double gateSeconds, double atPortHz)
{
    // Infinity marks that nothing was found; it is turned into 0 at the end, so a sweep without
    // this gate and frequency reports a gain of 0. Several ranges can match, since the frequency
    // is compared at the port, and the smallest gain counts.
    double gain = INFINITY;
    for (const AccuracyResult& r : results)
        if (std::fabs(r.gateSeconds - gateSeconds) < 1e-6 && std::fabs(portHz(r.which) - atPortHz) < 1e-6)
            gain = std::min(gain, ratio(r.classicRmsPpm, r.fittedRmsPpm));
    return std::isinf(gain) ? 0.0 : gain;
}

// Significant digits a relative error leaves.
double digits(double ppm) { return ppm > 0 ? std::log10(1e6 / ppm) : INFINITY; }

// The three rms fields hold sums of squares while figuresOfGate gathers the cases, and the root of
// their mean once it returns.
struct GateFigures {
    double classicRms = 0, classicWorst = 0, fittedRms = 0, fittedWorst = 0, jointRms = 0;
};

// Each case weighs the same, whatever its number of phases: two cases of 3 and 4 ppm give sqrt((9
// + 16) / 2) = 3.54 ppm. The worst errors are not averaged; the largest one stands.
GateFigures figuresOfGate(const std::vector<AccuracyResult>& results, int gate)
{
    GateFigures figures;
    int cases = 0;
    for (const AccuracyResult& r : results) {
        if (r.which.gate != gate) continue;
        ++cases;
        figures.classicRms += r.classicRmsPpm * r.classicRmsPpm;
        figures.fittedRms += r.fittedRmsPpm * r.fittedRmsPpm;
        figures.jointRms += r.joint.rmsPpm * r.joint.rmsPpm;
        figures.classicWorst = std::max(figures.classicWorst, r.classicWorstPpm);
        figures.fittedWorst = std::max(figures.fittedWorst, r.fittedWorstPpm);
    }
    // A gate time without cases keeps its zeros instead of dividing by zero.
    if (cases == 0) return figures;
    figures.classicRms = std::sqrt(figures.classicRms / cases);
    figures.fittedRms = std::sqrt(figures.fittedRms / cases);
    figures.jointRms = std::sqrt(figures.jointRms / cases);
    return figures;
}

}  // namespace

// The one place that tells the two readings' fields apart. The values are matched to FitFigures'
// members by position, so the order in both lists must stay that of the struct.
FitFigures fitFigures(const AccuracyResult& r, FitReading reading)
{
    if (reading == FitReading::JOINT)
        return {r.joint.fittedReadings, r.joint.rmsPpm, r.joint.theoryRmsPpm, r.joint.zRms, r.joint.coverage};
    return {r.fittedTrials, r.fittedRmsPpm, r.fittedTheoryRmsPpm, r.fittedZRms, r.fittedCoverage};
}

// Reduces the cases to the extremes of their figures and to coverages pooled over trials. Cases
// without trials of this reading are passed over. If none has any, the four minimums stay infinite
// and the pooled coverage is 0.
FitSummary summariseFit(const std::vector<AccuracyResult>& results, FitReading reading)
{
    FitSummary s;
    s.toTheoryLow = s.uncertaintyLow = s.coverageMin = s.coverageLowestCase = INFINITY;
    double covered = 0, trials = 0;
    // A single case's fraction scatters too much to be held to a goal: its
    // range and gate time's cases are judged together.
    double groupCovered[counter::RANGE_COUNT][counter::GATE_TIME_COUNT] = {};
    double groupTrials[counter::RANGE_COUNT][counter::GATE_TIME_COUNT] = {};
    for (const AccuracyResult& r : results) {
        const FitFigures f = fitFigures(r, reading);
        if (f.trials == 0) continue;
        // A fraction times its trials gives back the count of errors covered, so larger cases
        // weigh more: 0.95 of 200 and 0.90 of 100 make 280 of 300, or 0.933, where the plain mean
        // would be 0.925.
        covered += f.coverage * f.trials;
        trials += f.trials;
        groupCovered[r.which.range][r.which.gate] += f.coverage * f.trials;
        groupTrials[r.which.range][r.which.gate] += f.trials;
        s.uncertaintyLow = std::min(s.uncertaintyLow, f.zRms);
        s.uncertaintyHigh = std::max(s.uncertaintyHigh, f.zRms);
        s.coverageLowestCase = std::min(s.coverageLowestCase, f.coverage);
        s.toTheoryLow = std::min(s.toTheoryLow, ratio(f.rmsPpm, f.theoryRmsPpm));
        s.toTheoryHigh = std::max(s.toTheoryHigh, ratio(f.rmsPpm, f.theoryRmsPpm));
    }
    s.coveragePooled = trials > 0 ? covered / trials : 0.0;
    // The lowest coverage of any range and gate time that has trials; an empty group would divide
    // zero by zero.
    for (int range = 0; range < counter::RANGE_COUNT; ++range)
        for (int gate = 0; gate < counter::GATE_TIME_COUNT; ++gate)
            if (groupTrials[range][gate] > 0)
                s.coverageMin = std::min(s.coverageMin, groupCovered[range][gate] / groupTrials[range][gate]);
    return s;
}

// Gathers the classic reading's figures here and leaves both fitted readings to summariseFit. A
// worstToBound above 1 means that a classic reading left its bound, which the program turns into
// its exit status.
AccuracySummary summarise(const std::vector<AccuracyResult>& results)
{
    AccuracySummary s;
    s.rmsToTheoryLow = INFINITY;
    for (const AccuracyResult& r : results) {
        s.worstToBound = std::max(s.worstToBound, r.worstToBound);
        // The theory is held against the timing part of the error, timingRmsPpm, and not against
        // the whole classic rms.
        const double classic = ratio(r.timingRmsPpm, r.classicTheoryRmsPpm);
        s.rmsToTheoryLow = std::min(s.rmsToTheoryLow, classic);
        s.rmsToTheoryHigh = std::max(s.rmsToTheoryHigh, classic);
    }
    s.calibrated = summariseFit(results, FitReading::CALIBRATED);
    s.joint = summariseFit(results, FitReading::JOINT);
    s.fitGain1s1kHz = gainAt(results, 1.0, 1000.0);
    s.fitGain1s19k5Hz = gainAt(results, 1.0, 19500.0);
    // Takes the first gate time from the table, while the lines and the prose that print this gain
    // call it 0.1 s: the first entry has to stay that.
    s.fitGain01s1kHz = gainAt(results, counter::gateTimes[0], 1000.0);
    return s;
}

// One row for each case. The widths in the heading and in the rows are written separately and must
// be changed together; the bound's 17 characters, for instance, are two numbers of 8 and the dash
// between them.
std::string caseTable(const std::vector<AccuracyResult>& results)
{
    std::string text =
        formatLine("%-5s %5s %13s %6s | %9s %9s %9s %6s %9s %17s %7s | %9s %9s %6s %7s %6s %6s | %9s %9s %6s %6s %6s %6s | %10s %10s %8s\n",
               "range", "gate", "true Hz", "phases", "rms ppm", "timing", "theory", "ratio", "worst", "bound ppm", "w/bound",
               "fit rms", "theory", "ratio", "gain", "z rms", "in 2u", "joint rms", "theory", "ratio", "gain", "z rms",
               "in 2u", "floor rise", "floor both", "to rise");
    for (const AccuracyResult& r : results) {
        text += formatLine("%-5d %5.1f %13.3f %6d | %9.4f %9.4f %9.4f %6.3f %9.4f %8.3f-%-8.3f %7.3f | %9.5f %9.5f %6.3f %7.1f %6.3f %6.3f",
                       r.which.range, r.gateSeconds, r.which.trueHz, r.which.phases, r.classicRmsPpm, r.timingRmsPpm,
                       r.classicTheoryRmsPpm, ratio(r.timingRmsPpm, r.classicTheoryRmsPpm), r.classicWorstPpm,
                       r.smallestBoundPpm, r.largestBoundPpm, r.worstToBound, r.fittedRmsPpm, r.fittedTheoryRmsPpm,
                       ratio(r.fittedRmsPpm, r.fittedTheoryRmsPpm), ratio(r.classicRmsPpm, r.fittedRmsPpm), r.fittedZRms,
                       r.fittedCoverage);
        // The row is still open here. A case without joint gates ends after the calibrated pass's
        // columns; the others go on, and their second "gain" is the calibrated fit's rms over the
        // joint one, not the classic's over the fit's.
        if (r.joint.readings != 0)
            text += formatLine(" | %9.5f %9.5f %6.3f %6.2f %6.3f %6.3f", r.joint.rmsPpm, r.joint.theoryRmsPpm,
                           ratio(r.joint.rmsPpm, r.joint.theoryRmsPpm), ratio(r.fittedRmsPpm, r.joint.rmsPpm),
                           r.joint.zRms, r.joint.coverage) +
                    formatLine(" | %10.5f %10.5f %8.2f", r.joint.floorRisePpm, r.joint.floorBothPpm,
                               ratio(r.joint.rmsPpm, r.joint.floorRisePpm));
        text += "\n";
    }
    return text;
}

// A narrower table than caseTable's, with the two jitters as columns because they differ from case
// to case here. The headings' 9 and 11 characters cover a number of 6 or 8 and its " ns".
std::string heavyJitterTable(const std::vector<AccuracyResult>& heavy)
{
    std::string text = formatLine("%-5s %5s %13s %9s %11s | %7s %9s | %9s %9s %6s %6s %6s | %10s %10s %8s\n", "range", "gate",
                                  "true Hz", "io-jitter", "edge-jitter", "w/bound", "fit rms", "joint rms", "theory", "ratio",
                                  "z rms", "in 2u", "floor rise", "floor both", "to rise");
    for (const AccuracyResult& r : heavy)
        text += formatLine("%-5d %5.1f %13.3f %6.0f ns %8.0f ns | %7.3f %9.5f | %9.5f %9.5f %6.3f %6.3f %6.3f | %10.5f %10.5f %8.2f\n",
                           r.which.range, r.gateSeconds, r.which.trueHz, r.which.ioJitterNs, r.which.edgeJitterNs,
                           r.worstToBound, r.fittedRmsPpm, r.joint.rmsPpm, r.joint.theoryRmsPpm,
                           ratio(r.joint.rmsPpm, r.joint.theoryRmsPpm), r.joint.zRms, r.joint.coverage,
                           r.joint.floorRisePpm, r.joint.floorBothPpm, ratio(r.joint.rmsPpm, r.joint.floorRisePpm));
    return text;
}

// The prefix keeps these lines apart from summaryLines' when both stand in one output. Of the
// fitted readings, the joint one alone is shown.
std::string heavyJitterLines(const AccuracySummary& s)
{
    std::string text = formatLine("heavy-jitter-fit-rms-to-theory: %.3f-%.3f\n", s.joint.toTheoryLow, s.joint.toTheoryHigh);
    text += formatLine("heavy-jitter-uncertainty-calibration: %.3f-%.3f\n", s.joint.uncertaintyLow, s.joint.uncertaintyHigh);
    text += formatLine("heavy-jitter-coverage-2sigma-min: %.3f\n", s.joint.coverageMin);
    text += formatLine("heavy-jitter-coverage-2sigma-pooled: %.3f\n", s.joint.coveragePooled);
    text += formatLine("heavy-jitter-worst-error-to-bound: %.3f\n", s.worstToBound);
    text += formatLine("heavy-jitter-rms-to-theory: %.3f-%.3f\n", s.rmsToTheoryLow, s.rmsToTheoryHigh);
    return text;
}

// Markdown, used both on the console and in the document. Every gate time gets a row, even without
// cases: the errors are then 0, and the digits and gains, which divide by them, infinite.
std::string gateTable(const std::vector<AccuracyResult>& results)
{
    std::string text =
        "| Gate (s) | Classic rms (ppm) | Classic worst (ppm) | Fitted rms (ppm) | Fitted worst (ppm) | "
        "Digits, classic / fitted (rms) | Gain (rms) | Joint rms (ppm) | Joint over fitted (gain) |\n"
        "|---|---|---|---|---|---|---|---|---|\n";
    for (int gate = 0; gate < counter::GATE_TIME_COUNT; ++gate) {
        const GateFigures f = figuresOfGate(results, gate);
        // The digits follow from the rms: 10 ppm is one part in 100000, which leaves log10(1e6 /
        // 10) = 5.
        text += formatLine("| %g | %.3f | %.3f | %.4f | %.4f | %.1f / %.1f | %.1f | %.4f | %.2f |\n",
                       static_cast<double>(counter::gateTime(gate)), f.classicRms, f.classicWorst, f.fittedRms,
                       f.fittedWorst, digits(f.classicRms), digits(f.fittedRms), ratio(f.classicRms, f.fittedRms),
                       f.jointRms, ratio(f.fittedRms, f.jointRms));
    }
    return text;
}

std::string summaryLines(const AccuracySummary& s)
{
    // Fit mode's reading, the joint gates, under the plain names; the calibrated pass's after them.
    std::string text = formatLine("fit-rms-to-theory: %.3f-%.3f\n", s.joint.toTheoryLow, s.joint.toTheoryHigh);
    // A pair is the lowest and the highest case, here of the error over its stated uncertainty: 1
    // is an honest statement, and more than 1 means that the errors are larger than stated.
    text += formatLine("uncertainty-calibration: %.3f-%.3f\n", s.joint.uncertaintyLow, s.joint.uncertaintyHigh);
    text += formatLine("coverage-2sigma-min: %.3f\n", s.joint.coverageMin);
    // With 200 readings a case's fraction scatters by 1.5 %: the lowest of 120 honest ones lies near 92 %.
    text += formatLine("coverage-2sigma-lowest-case: %.3f\n", s.joint.coverageLowestCase);
    text += formatLine("coverage-2sigma-pooled: %.3f\n", s.joint.coveragePooled);
    text += formatLine("calibrated-fit-rms-to-theory: %.3f-%.3f\n", s.calibrated.toTheoryLow, s.calibrated.toTheoryHigh);
    text += formatLine("calibrated-fit-uncertainty-calibration: %.3f-%.3f\n", s.calibrated.uncertaintyLow,
                   s.calibrated.uncertaintyHigh);
    text += formatLine("calibrated-fit-coverage-2sigma-min: %.3f\n", s.calibrated.coverageMin);
    text += formatLine("calibrated-fit-coverage-2sigma-lowest-case: %.3f\n", s.calibrated.coverageLowestCase);
    text += formatLine("calibrated-fit-coverage-2sigma-pooled: %.3f\n", s.calibrated.coveragePooled);
    text += formatLine("fit-gain-1s-19.5kHz: %.1f\n", s.fitGain1s19k5Hz);
    text += formatLine("fit-gain-0.1s-1kHz: %.1f\n", s.fitGain01s1kHz);
    text += formatLine("worst-error-to-bound: %.3f\n", s.worstToBound);
    text += formatLine("rms-to-theory: %.3f-%.3f\n", s.rmsToTheoryLow, s.rmsToTheoryHigh);
    text += formatLine("fit-gain-1s-1kHz: %.1f\n", s.fitGain1s1kHz);
    return text;
}

namespace {

// `of` points into the results the group was made from, so a Ratio is good only while that vector
// lives and keeps its size. `figures` is a copy for the reading asked for.
struct Ratio {
    double value;
    const AccuracyResult* of;
    FitFigures figures;
};

// The ratios of one group of hard cases, sorted.
bool sameJitter(const AccuracyCase& which, const SweepJitter& jitter)
{
    // Compared exactly, without a tolerance: jittersOf copies its pairs from the cases themselves.
    return which.ioJitterNs == jitter.ioNs && which.edgeJitterNs == jitter.edgeNs;
}

// Picks the cases of one gate time and one port timing that have trials of this reading. The
// order, smallest ratio first, is what percentile and groupFigures rely on, the latter to find the
// worst case at the end.
std::vector<Ratio> groupRatios(const std::vector<AccuracyResult>& hard, FitReading reading, int gate,
                               const SweepJitter& jitter)
{
    std::vector<Ratio> ratios;
    for (const AccuracyResult& r : hard) {
        const FitFigures f = fitFigures(r, reading);
        if (r.which.gate == gate && sameJitter(r.which, jitter) && f.trials != 0)
            ratios.push_back({ratio(f.rmsPpm, f.theoryRmsPpm), &r, f});
    }
    std::sort(ratios.begin(), ratios.end(), [](const Ratio& a, const Ratio& b) { return a.value < b.value; });
    return ratios;
}

// The value below which `fraction` of the sorted ratios lie, interpolated
// between the two ranks around it: with fewer than 100 frequencies the
// nearest rank of the 99th percentile is the largest, and would judge the
// worst case twice.
double percentile(const std::vector<Ratio>& sorted, double fraction)
{
    // Needs at least one ratio, since the size less one would wrap around at zero. With 50 ratios
    // the 99th percentile lies at 0.99 * 49 = 48.51: between the last two, 0.51 of the way up to
    // the largest.
    const double position = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    // No rank follows when there is a single ratio or when the fraction is 1; the largest is then
    // the answer.
    if (below + 1 >= sorted.size()) return sorted.back().value;
    const double part = position - static_cast<double>(below);
    return sorted[below].value + part * (sorted[below + 1].value - sorted[below].value);
}

// The group's trials pooled: rms of error / stated and the 2-sigma coverage.
void poolUncertainty(const std::vector<Ratio>& group, HardCaseFigures& f)
{
    double zSquares = 0, covered = 0, trials = 0;
    for (const Ratio& r : group) {
        // The square of an rms times its trials gives back the sum of squares: 1.0 over 100 trials
        // and 2.0 over 300 make sqrt(1300 / 400) = 1.80. groupRatios lets in no case without
        // trials, so a group that is not empty has a divisor above zero.
        zSquares += r.figures.zRms * r.figures.zRms * r.figures.trials;
        covered += r.figures.coverage * r.figures.trials;
        trials += r.figures.trials;
    }
    // One group has one pooled value, so both ends are the same; hardCaseSummary spreads them over
    // the groups.
    f.zRmsLow = f.zRmsHigh = std::sqrt(zSquares / trials);
    f.coverageMin = covered / trials;
}

HardCaseFigures groupFigures(const std::vector<Ratio>& sorted)
{
    HardCaseFigures f;
    // Returns before percentile and back(), which both need an element.
    if (sorted.empty()) return f;
    poolUncertainty(sorted, f);
    f.median = percentile(sorted, 0.5);
    f.p99 = percentile(sorted, 0.99);
    f.worst = sorted.back().value;
    // The last ratio leads back to its case, for the frequency, port timing and gate time at which
    // the worst error arose.
    f.worstHz = sorted.back().of->which.trueHz;
    f.worstJitterNs = sorted.back().of->which.ioJitterNs;
    f.worstEdgeJitterNs = sorted.back().of->which.edgeJitterNs;
    f.worstGate = sorted.back().of->which.gate;
    return f;
}

// The port timings of the cases, edge jitter after access jitter.
std::vector<SweepJitter> jittersOf(const std::vector<AccuracyResult>& hard)
{
    // Keeps each pair of jitters once, however many frequencies and gate times share it.
    std::vector<SweepJitter> jitters;
    for (const AccuracyResult& r : hard)
        if (std::none_of(jitters.begin(), jitters.end(), [&](const SweepJitter& j) { return sameJitter(r.which, j); }))
            jitters.push_back({r.which.ioJitterNs, r.which.edgeJitterNs});
    std::sort(jitters.begin(), jitters.end(), [](const SweepJitter& a, const SweepJitter& b) {
        // Edge jitter decides first, so a pair of 50 ns access and 0 ns edge jitter comes before
        // one of 0 ns and 50 ns.
        return a.edgeNs != b.edgeNs ? a.edgeNs < b.edgeNs : a.ioNs < b.ioNs;
    });
    return jitters;
}

}  // namespace

// Judges each group of one gate time and one port timing by itself and keeps the least favourable
// value of each figure, so a good group cannot hide a bad one. The median and the 99th percentile
// may therefore come from different groups. Without any group the two minimums stay infinite.
HardCaseFigures hardCaseSummary(const std::vector<AccuracyResult>& hard, FitReading reading)
{
    HardCaseFigures all;
    all.zRmsLow = all.coverageMin = INFINITY;
    for (int gate = 0; gate < counter::GATE_TIME_COUNT; ++gate)
        for (const SweepJitter& jitter : jittersOf(hard)) {
            const std::vector<Ratio> group = groupRatios(hard, reading, gate, jitter);
            if (group.empty()) continue;
            const HardCaseFigures f = groupFigures(group);
            all.zRmsLow = std::min(all.zRmsLow, f.zRmsLow);
            all.zRmsHigh = std::max(all.zRmsHigh, f.zRmsHigh);
            all.coverageMin = std::min(all.coverageMin, f.coverageMin);
            all.median = std::max(all.median, f.median);
            all.p99 = std::max(all.p99, f.p99);
            // The frequency, the jitters and the gate time move together with the value, so that
            // they describe the same case. On a tie the group found first stays.
            if (f.worst > all.worst) {
                all.worst = f.worst;
                all.worstHz = f.worstHz;
                all.worstJitterNs = f.worstJitterNs;
                all.worstEdgeJitterNs = f.worstEdgeJitterNs;
                all.worstGate = f.worstGate;
            }
        }
    return all;
}

std::string hardCaseTable(const std::vector<AccuracyResult>& hard, FitReading reading)
{
    std::string text = reading == FitReading::JOINT ? "Joint gates (fit mode's reading)" : "Calibrated pass's fitted reading";
    text += " at random frequencies: error / theory per frequency\n";
    text += formatLine("%5s %9s %11s %6s | %7s %7s %7s  %-18s | %7s %6s\n", "gate", "io-jitter", "edge-jitter",
                       "freqs", "median", "p99", "worst", "worst at", "z rms", "in 2u");
    for (int gate = 0; gate < counter::GATE_TIME_COUNT; ++gate)
        for (const SweepJitter& jitter : jittersOf(hard)) {
            const std::vector<Ratio> sorted = groupRatios(hard, reading, gate, jitter);
            if (sorted.empty()) continue;  // the jitter has no group at this gate time
            // For a single group zRmsHigh and coverageMin are simply its pooled values, as
            // poolUncertainty sets them.
            const HardCaseFigures f = groupFigures(sorted);
            text += formatLine("%5.1f %6.0f ns %8.0f ns %6zu | %7.3f %7.3f %7.3f  %15.6f Hz | %7.3f %6.3f\n",
                               static_cast<double>(counter::gateTime(gate)), jitter.ioNs, jitter.edgeNs,
                               sorted.size(), f.median, f.p99, f.worst, f.worstHz, f.zRmsHigh, f.coverageMin);
        }
    return text;
}

std::string hardCaseLines(const HardCaseFigures& f, FitReading reading)
{
    // Two prefixes, because the first two names already contain "fit-" and the random ones do not:
    // both kinds then begin with "calibrated-fit-" for the calibrated pass.
    const char* prefix = reading == FitReading::JOINT ? "" : "calibrated-";
    const char* randomPrefix = reading == FitReading::JOINT ? "" : "calibrated-fit-";
    std::string text = formatLine("%sfit-worst-to-theory-p99: %.3f\n", prefix, f.p99);
    text += formatLine("%sfit-worst-to-theory-max: %.3f (%.6f Hz, gate %g s, io-jitter %g ns, edge-jitter %g ns)\n",
                       prefix, f.worst, f.worstHz, static_cast<double>(counter::gateTime(f.worstGate)),
                       f.worstJitterNs, f.worstEdgeJitterNs);
    text += formatLine("%srandom-uncertainty-calibration: %.3f-%.3f\n", randomPrefix, f.zRmsLow, f.zRmsHigh);
    text += formatLine("%srandom-coverage-2sigma-min: %.3f\n", randomPrefix, f.coverageMin);
    return text;
}

namespace {

bool readFile(const std::string& path, std::string& text)
{
    // Binary mode keeps the line ends as they are, so that the text outside the section goes back
    // unchanged. The result is the state of `in`, which fails when the file cannot be opened; an
    // empty file gives an empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return static_cast<bool>(in);
}

// Written beside `path` first, so that a failure halfway leaves the old file whole.
bool writeBeside(const std::string& path, const std::string& text)
{
    std::ofstream out(path + ".new", std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, because buffered text may reach the disk only now and a full disk
    // would show up here.
    out.close();
    if (!out) std::fprintf(stderr, "accuracy: cannot write %s.new\n", path.c_str());
    return static_cast<bool>(out);
}

// Both new files in place, the chart first, once both are written whole.
bool replaceBoth(const std::string& documentPath, const std::string& chartPath)
{
    // The document is renamed only if the chart's rename went well. The error code takes the place
    // of exceptions, and its message covers whichever step failed.
    std::error_code error;
    std::filesystem::rename(chartPath + ".new", chartPath, error);
    if (!error) std::filesystem::rename(documentPath + ".new", documentPath, error);
    if (error) std::fprintf(stderr, "accuracy: cannot replace the document or the chart: %s\n", error.message().c_str());
    return !error;
}

// A paragraph broken into lines of at most PROSE_WIDTH characters at its
// spaces (a word longer than that stands on a line of its own), as the
// documents' prose is wrapped.
constexpr std::size_t PROSE_WIDTH = 78;

// Fills a line word by word and ends it when the next word would not fit: after 70 characters a
// word of 7 still does (70 + 1 + 7 = 78), one of 8 starts a new line. The last line is added after
// the loop, so the text ends with a line break.
std::string wrapped(const std::string& paragraph)
{
    std::string text, line;
    std::size_t start = 0;
    while (start < paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        start = end + 1;
        // Two spaces in a row leave an empty word between them; skipping it keeps a single space
        // in the output.
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() > PROSE_WIDTH) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return text + line + "\n";
}

// Builds the section from marker to marker: the gate table, two paragraphs of prose and the folded
// details. The summaries are computed once and used in both prose and details, so the two agree.
std::string figuresSection(const std::vector<AccuracyResult>& results, const std::vector<AccuracyResult>& hard)
{
    const AccuracySummary s = summarise(results);
    std::string text = std::string(SECTION_BEGIN) + "\n\n" + gateTable(results) + "\n";
    // Only the numbers follow the results. The frequencies, the gate times and the count of ranges
    // are fixed words and must be changed by hand with the sweep; the same holds for the jitter
    // named in the next paragraph.
    text += wrapped(std::string("Classic reading: worst error ") + formatLine("%.3f", s.worstToBound) + " of its bound, rms error " +
            formatLine("%.3f to %.3f", s.rmsToTheoryLow, s.rmsToTheoryHigh) +
            " of the theory's. Calibrated pass's fitted reading: rms error " +
            formatLine("%.3f to %.3f", s.calibrated.toTheoryLow, s.calibrated.toTheoryHigh) +
            " of the theory's; at 1 kHz at the port " + formatLine("%.1f", s.fitGain1s1kHz) +
            " times better than the classic reading at 1 s and " + formatLine("%.1f", s.fitGain01s1kHz) +
            " times at 0.1 s, at 19.5 kHz " + formatLine("%.1f", s.fitGain1s19k5Hz) +
            " times at 1 s (the smallest gain of the three ranges).") + "\n";
    const HardCaseFigures joint = hardCaseSummary(hard, FitReading::JOINT);
    const HardCaseFigures calibrated = hardCaseSummary(hard, FitReading::CALIBRATED);
    text += wrapped(std::string("Fit mode's reading (the joint gates): rms error ") +
            formatLine("%.3f to %.3f", s.joint.toTheoryLow, s.joint.toTheoryHigh) +
            " of the theory's; its stated uncertainty: error over it " +
            formatLine("%.3f to %.3f", s.joint.uncertaintyLow, s.joint.uncertaintyHigh) + " rms per case, at least " +
            formatLine("%.1f", s.joint.coverageMin * 100) +
            " % of the errors of each range and gate time within two of it (" +
            formatLine("%.1f", s.joint.coverageLowestCase * 100) + " % of the lowest single case's, " +
            formatLine("%.1f", s.joint.coveragePooled * 100) + " % of all). At random frequencies (exact port timing and 50 ns of jitter): "
            "its error over the theory has a 99th percentile of at most " + formatLine("%.2f", joint.p99) +
            " at any gate time, and its worst case is " + formatLine("%.2f", joint.worst) +
            " (the calibrated pass's fitted reading: " + formatLine("%.2f", calibrated.p99) + " and " +
            formatLine("%.2f", calibrated.worst) + ").") + "\n";
    // The blank line after the summary lets Markdown read the fence inside the HTML element. The
    // goal lines rest on the fixed cases given here, whereas the program's console output adds
    // those under heavy jitter to them.
    text += "<details><summary>Every case</summary>\n\n```\n" + caseTable(results) + "\n" +
            hardCaseTable(hard, FitReading::JOINT) + hardCaseTable(hard, FitReading::CALIBRATED) + summaryLines(s) +
            hardCaseLines(joint, FitReading::JOINT) + hardCaseLines(calibrated, FitReading::CALIBRATED) +
            fitGoalLines(s.joint, joint) + "```\n</details>\n\n";
    return text + SECTION_END;
}

}  // namespace

// Returns false after any failure, with the reason on stderr. Nothing is written until the
// document has been read and both markers found in it.
bool writeReport(const std::string& sourceDir, const std::vector<AccuracyResult>& results,
                 const std::vector<AccuracyResult>& hard)
{
    const std::string documentPath = sourceDir + "/docs/accuracy.md";
    std::string document;
    if (!readFile(documentPath, document)) {
        std::fprintf(stderr, "accuracy: cannot read %s\n", documentPath.c_str());
        return false;
    }
    const std::size_t begin = document.find(SECTION_BEGIN);
    const std::size_t end = document.find(SECTION_END);
    // The order matters as well: with the end marker first, the length computed below would wrap
    // around.
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        std::fprintf(stderr, "accuracy: %s has no figures to replace\n", documentPath.c_str());
        return false;
    }
    // The length takes in the end marker, because the new section brings its own: with the markers
    // at 100 and 400 and the end marker 32 long, 332 characters are replaced.
    document.replace(begin, end + std::string(SECTION_END).size() - begin, figuresSection(results, hard));
    const std::string chartPath = sourceDir + "/docs/accuracy.svg";
    // Each step runs only if the one before it succeeded, so neither old file is touched before
    // both new ones are complete.
    if (writeBeside(documentPath, document) && writeBeside(chartPath, renderAccuracyChart(results)) &&
        replaceBoth(documentPath, chartPath))
        return true;
    // Clears away what the failed step left behind. Either file may be missing, not yet written or
    // already renamed, so the outcome of the removal is ignored.
    std::error_code ignored;
    std::filesystem::remove(documentPath + ".new", ignored);
    std::filesystem::remove(chartPath + ".new", ignored);
    return false;
}

}  // namespace bench
