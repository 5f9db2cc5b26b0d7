// The accuracy Monte Carlo's figures: the summary the benchmark ends with,
// its tables, and the figures of docs/accuracy.md and the chart it writes.
#pragma once

#include <string>
#include <vector>

#include "bench/accuracy_sweep.h"

namespace bench {

// The two fitted readings a case has: the calibrated pass's (shown nowhere
// since fit mode shows the joint gates) and the joint gates' (fit mode's).
enum class FitReading { CALIBRATED, JOINT };

// One fitted reading's figures in a case.
struct FitFigures {
    int trials = 0;           // readings that came from a fit
    double rmsPpm = 0;
    double theoryRmsPpm = 0;
    double zRms = 0;          // rms of error / stated uncertainty
    double coverage = 0;      // the fraction of errors within two stated uncertainties
};
FitFigures fitFigures(const AccuracyResult& result, FitReading reading);

// A fitted reading over the cases: rms / theory and its stated uncertainty's honesty.
struct FitSummary {
    double toTheoryLow = 0, toTheoryHigh = 0;  // rms error / theory, smallest and largest case
    double uncertaintyLow = 0;      // rms of error / stated uncertainty, smallest and largest case
    double uncertaintyHigh = 0;
    double coverageMin = 0;         // the smallest fraction of errors within two stated uncertainties of
                                    // a range and gate time's cases together (five frequencies, ~1000 readings)
    double coverageLowestCase = 0;  // the smallest of a single case (~400 readings: scatters by about 1 %)
    double coveragePooled = 0;      // that fraction over every case's errors together
};
FitSummary summariseFit(const std::vector<AccuracyResult>& results, FitReading reading);

struct AccuracySummary {
    double worstToBound = 0;        // classic: the largest |error| / bound of any trial
    double rmsToTheoryLow = 0;      // classic: rms error / theory, smallest and largest case
    double rmsToTheoryHigh = 0;
    double fitGain1s1kHz = 0;       // classic rms / calibrated fitted rms, smallest over the ranges
    double fitGain1s19k5Hz = 0;
    double fitGain01s1kHz = 0;
    FitSummary calibrated;          // the calibrated pass's fitted reading
    FitSummary joint;               // fit mode's: the joint gates
};

// The hard cases' fitted error over the theory, per frequency (rms over its
// readings over the theory's rms), across the frequencies of a gate time and
// a port timing.
struct HardCaseFigures {
    double median = 0, p99 = 0, worst = 0;
    double worstHz = 0;        // where the worst one was
    double worstJitterNs = 0;
    double worstEdgeJitterNs = 0;
    int worstGate = 0;
    // The stated uncertainty over all trials of a group (too few per
    // frequency to judge each one): rms of error / stated, and the fraction
    // within two stated; across the groups, the extremes.
    double zRmsLow = 0, zRmsHigh = 0, coverageMin = 0;
};

// Over all of them: the largest 99th percentile of any group, and the worst case.
HardCaseFigures hardCaseSummary(const std::vector<AccuracyResult>& hard, FitReading reading);
// One line per gate time and port timing.
std::string hardCaseTable(const std::vector<AccuracyResult>& hard, FitReading reading);
// "name: value" lines: the joint gates' under their plain names, the
// calibrated pass's after "calibrated-".
std::string hardCaseLines(const HardCaseFigures& figures, FitReading reading);

AccuracySummary summarise(const std::vector<AccuracyResult>& results);

std::string caseTable(const std::vector<AccuracyResult>& results);  // every case
std::string gateTable(const std::vector<AccuracyResult>& results);  // the table per gate time, Markdown
std::string summaryLines(const AccuracySummary& summary);          // "name: value" lines
// The heavy jitters' fixed cases, one line each with their jitters; their
// summary's figures as summaryLines's, after "heavy-jitter-".
std::string heavyJitterTable(const std::vector<AccuracyResult>& heavy);
std::string heavyJitterLines(const AccuracySummary& summary);

// Replaces the figures of docs/accuracy.md (between its markers) and writes
// docs/accuracy.svg under `sourceDir`. False after a message when a file cannot be written.
bool writeReport(const std::string& sourceDir, const std::vector<AccuracyResult>& results,
                 const std::vector<AccuracyResult>& hard);

}  // namespace bench
