#include "stats/run_statistics.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "measure/reference_combination.h"

namespace stats {

void addSoundPass(RunningStatistics& statistics, double seconds, const LogEntry& entry)
{
    addReading(statistics, seconds, entry.shownHz);
    if (entry.deadTimeFree && entry.fittedReading && entry.sharedReferenceHz && *entry.sharedReferenceHz > 0)
        addSharedUncertainty(statistics, *entry.sharedReferenceHz,
                             measure::referenceLineGates(entry.gateSeconds, entry.pass));
}

bool continuesRun(const LogEntry& previous, const LogEntry& next)
{
    return next.pass == previous.pass + 1 && next.rangeIndex == previous.rangeIndex &&
           next.gateSeconds == previous.gateSeconds;
}

namespace {

// A line continues the latest run of its own program run: the lines of two
// counters appending to one log, each naming its run, are kept apart. Lines
// without the column all belong to one program run, as in older logs.
std::vector<std::vector<LogEntry>> splitRuns(const std::vector<LogEntry>& entries)
{
    std::vector<std::vector<LogEntry>> runs;
    std::map<std::string, std::size_t> latestOf;  // program run -> index of its latest run
    for (const LogEntry& entry : entries) {
        const auto latest = latestOf.find(entry.run);
        if (latest != latestOf.end() && continuesRun(runs[latest->second].back(), entry)) {
            runs[latest->second].push_back(entry);
            continue;
        }
        latestOf[entry.run] = runs.size();
        runs.push_back({entry});
    }
    return runs;
}

double secondsSince(const LogEntry& first, const LogEntry& entry)
{
    return static_cast<double>(entry.gateStartMs - first.gateStartMs) / 1000.0;
}

void countFlags(RunStatistics& run)
{
    for (const LogEntry& entry : run.entries) {
        if (entry.flags.empty()) continue;
        ++run.flagged;
        std::istringstream words(entry.flags);
        for (std::string word; words >> word;) ++run.flagCounts[word];
    }
}

// The running statistics of the sound readings, against seconds since the
// run's first pass.
void describeReadings(RunStatistics& run, const std::vector<const LogEntry*>& sound)
{
    RunningStatistics statistics;
    const LogEntry& first = run.entries.front();
    for (const LogEntry* entry : sound) addSoundPass(statistics, secondsSince(first, *entry), *entry);
    run.figures = runningFigures(statistics);
}

// The pass interval from neighbouring passes without flags (a flagged pass
// may have ended early and moved the next one's start); from the whole run
// where no two such passes are neighbours.
double passInterval(const RunStatistics& run)
{
    double seconds = 0.0;
    std::size_t intervals = 0;
    for (std::size_t i = 1; i < run.entries.size(); ++i) {
        const LogEntry& before = run.entries[i - 1];
        const LogEntry& after = run.entries[i];
        if (!before.flags.empty() || !after.flags.empty() || after.pass != before.pass + 1) continue;
        seconds += secondsSince(before, after);
        ++intervals;
    }
    if (intervals != 0) return seconds / static_cast<double>(intervals);
    const LogEntry& first = run.entries.front();
    const LogEntry& last = run.entries.back();
    return secondsSince(first, last) / static_cast<double>(last.pass - first.pass);
}

void computeAllan(RunStatistics& run, std::optional<double> nominalHz)
{
    run.fractionOf = nominalHz.value_or(run.figures.meanHz);
    if (run.entries.size() < 2 || run.fractionOf == 0.0) return;
    const double passSeconds = passInterval(run);
    // Times that do not increase (two counters appending to one log) give no tau.
    if (!(passSeconds > 0.0) || !std::isfinite(passSeconds)) {
        run.timesDoNotIncrease = true;
        return;
    }
    run.passSeconds = passSeconds;
    std::vector<std::optional<double>> fractions;
    for (const LogEntry& entry : run.entries) {
        if (entry.flags.empty()) fractions.push_back((entry.shownHz - run.fractionOf) / run.fractionOf);
        else fractions.push_back(std::nullopt);
    }
    run.allan = overlappingAllanDeviation(fractions);
}

// Which reading the passes showed, and the fitted readings' mean stated uncertainty.
void describeUncertainty(RunStatistics& run, const std::vector<const LogEntry*>& sound)
{
    double sum = 0.0;
    std::size_t stated = 0;
    for (const LogEntry* entry : sound) {
        if (!entry->fittedReading) continue;
        run.fittedReading = true;
        if (!entry->uncertaintyHz) continue;
        sum += *entry->uncertaintyHz;
        ++stated;
    }
    if (stated != 0) run.statedUncertaintyHz = sum / static_cast<double>(stated);
}

RunStatistics describeRun(std::vector<LogEntry> entries, std::optional<double> nominalHz)
{
    RunStatistics run;
    run.rangeIndex = entries.front().rangeIndex;
    run.gateSeconds = entries.front().gateSeconds;
    run.entries = std::move(entries);
    countFlags(run);
    std::vector<const LogEntry*> sound;
    for (const LogEntry& entry : run.entries)
        if (entry.flags.empty()) sound.push_back(&entry);
    run.used = sound.size();
    if (sound.empty()) return run;
    describeReadings(run, sound);
    describeUncertainty(run, sound);
    run.deadTimeFree = std::all_of(sound.begin(), sound.end(), [](const LogEntry* entry) { return entry->deadTimeFree; });
    computeAllan(run, nominalHz);
    return run;
}

}  // namespace

std::optional<LogRefusal> timesGoingBack(const std::vector<LogEntry>& entries)
{
    // Run by run, so that a run whose lines another counter's interleave is
    // judged on its own lines.
    for (const std::vector<LogEntry>& run : splitRuns(entries)) {
        for (std::size_t i = 1; i < run.size(); ++i) {
            const LogEntry& previous = run[i - 1];
            const LogEntry& entry = run[i];
            if (entry.gateStartMs < previous.gateStartMs)
                return LogRefusal{entry.source, "line " + std::to_string(entry.lineNumber) + ": pass " +
                                                    std::to_string(entry.pass) + " starts before pass " +
                                                    std::to_string(previous.pass) +
                                                    " of its run: the times go back (two counters writing one log?)"};
        }
    }
    return std::nullopt;
}

std::vector<RunStatistics> runStatistics(const std::vector<LogEntry>& entries, std::optional<double> nominalHz)
{
    std::vector<RunStatistics> runs;
    for (std::vector<LogEntry>& run : splitRuns(entries)) runs.push_back(describeRun(std::move(run), nominalHz));
    return runs;
}

}  // namespace stats
