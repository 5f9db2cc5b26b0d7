// The live view's model of the run it follows: the latest pass and, kept
// as the passes come, everything the view shows of the run so far. Each
// pass costs O(log n) (the Allan sums) and O(1) amortised otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "stats/incremental_allan.h"
#include "stats/log_reader.h"
#include "stats/reading_buckets.h"
#include "stats/running_statistics.h"

namespace stats {

struct FollowRun {
    std::optional<LogEntry> latest;  // the latest pass, flagged or not
    std::size_t passes = 0;          // since the run began or the statistics were started anew
    std::size_t flagged = 0;
    std::map<std::string, std::size_t> flagCounts;  // passes carrying each flag word
    std::optional<std::int64_t> originMs;           // the gate start the times count from
    RunningStatistics statistics;                   // of the sound readings
    IncrementalAllan allan;
    double intervalSeconds = 0.0;  // gate start to gate start, summed over neighbouring sound passes
    std::size_t intervals = 0;
    std::optional<double> firstSeconds, lastSeconds;  // of the passes counted
    WholeRunBuckets wholeRun;
    RecentBuckets recent;
};

// Whether `entry` begins a run of its own rather than continuing `run`'s:
// the first pass, one of another program run, or one that does not follow
// the latest (see continuesRun).
bool beginsNewRun(const FollowRun& run, const LogEntry& entry);

// Takes the next pass of the run (after beginsNewRun said no, or into a
// fresh FollowRun).
void addPass(FollowRun& run, const LogEntry& entry);

// The statistics start anew from the next pass; the latest pass stays shown.
void startStatisticsAnew(FollowRun& run);

// The time from one pass to the next: from neighbouring sound passes, or
// from the passes counted where there are no such neighbours. Nothing
// before two passes or when the times do not increase.
std::optional<double> passSeconds(const FollowRun& run);

// The seconds of `entry`'s gate start since the run's origin.
double secondsOf(const FollowRun& run, const LogEntry& entry);

}  // namespace stats
