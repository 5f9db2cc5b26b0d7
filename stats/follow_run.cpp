/*
 * Folds passes into the figures the view shows and tells where one run gives way to another.
 * addPass sets the time origin first, since every later time counts from it, and stores the latest
 * entry last, since the interval needs the one before. A flagged pass is counted but adds no
 * reading to the statistics.
 */
#include "stats/follow_run.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "stats/run_statistics.h"

namespace stats {

namespace {

constexpr double MS_PER_SECOND = 1000.0;

bool sound(const LogEntry& entry) { return entry.flags.empty() && std::isfinite(entry.shownHz); }

void countFlags(FollowRun& run, const LogEntry& entry)
{
    ++run.flagged;
    std::istringstream words(entry.flags);
    for (std::string word; words >> word;) ++run.flagCounts[word];
}

}  // namespace

bool beginsNewRun(const FollowRun& run, const LogEntry& entry)
{
    return !run.latest || run.latest->run != entry.run || !continuesRun(*run.latest, entry);
}

double secondsOf(const FollowRun& run, const LogEntry& entry)
{
    return static_cast<double>(entry.gateStartMs - run.originMs.value_or(entry.gateStartMs)) / MS_PER_SECOND;
}

void addPass(FollowRun& run, const LogEntry& entry)
{
    if (!run.originMs) run.originMs = entry.gateStartMs;
    const double seconds = secondsOf(run, entry);
    const bool isSound = sound(entry);
    // Neighbouring sound passes give the interval (a flagged pass may have ended early).
    if (isSound && run.passes != 0 && run.latest && sound(*run.latest) && entry.pass == run.latest->pass + 1) {
        run.intervalSeconds += seconds - secondsOf(run, *run.latest);
        ++run.intervals;
    }
    ++run.passes;
    if (!run.firstSeconds) run.firstSeconds = seconds;
    run.lastSeconds = seconds;
    if (!isSound) countFlags(run, entry);
    else addSoundPass(run.statistics, seconds, entry);
    // A flagged pass goes in as an empty reading rather than being skipped, so that the Allan sums
    // keep their even spacing.
    const std::optional<double> hz = isSound ? std::optional<double>(entry.shownHz) : std::nullopt;
    run.allan.add(hz);
    run.wholeRun.add(seconds, hz);
    run.recent.add(seconds, hz);
    run.latest = entry;
}

void startStatisticsAnew(FollowRun& run)
{
    FollowRun fresh;
    // The kept pass adds no interval to the fresh sums, because addPass asks for passes != 0
    // first.
    fresh.latest = std::move(run.latest);
    run = std::move(fresh);
}

std::optional<double> passSeconds(const FollowRun& run)
{
    double seconds = 0.0;
    // Without neighbours the span is divided: sound, flagged, sound at 0, 10 and 20 s gives 20 / 2
    // = 10 s.
    if (run.intervals != 0) seconds = run.intervalSeconds / static_cast<double>(run.intervals);
    else if (run.passes >= 2) seconds = (*run.lastSeconds - *run.firstSeconds) / static_cast<double>(run.passes - 1);
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return std::nullopt;
    return seconds;
}

}  // namespace stats
