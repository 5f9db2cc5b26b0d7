// The statistics of a reading log, run by run: a run is a series of passes
// with the same range and gate time, numbered on from one (each start of the
// measurement screen begins a new one). Flagged passes are counted and left
// out.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stats/allan_deviation.h"
#include "stats/log_reader.h"
#include "stats/running_statistics.h"

namespace stats {

struct RunStatistics {
    int rangeIndex = 0;
    double gateSeconds = 0.0;
    std::vector<LogEntry> entries;          // every pass of the run, flagged ones too
    std::map<std::string, std::size_t> flagCounts;  // passes carrying each flag word
    std::size_t flagged = 0;                // passes left out
    std::size_t used = 0;                   // passes in the statistics
    RunningFigures figures;                 // of the passes used: mean, deviation, extremes, trend
    std::optional<double> passSeconds;      // mean interval from one pass's gate start to the next, between
                                            // passes without flags where there are such neighbours
    bool timesDoNotIncrease = false;        // the gate starts stand still or go back: no tau, no Allan deviation
    double fractionOf = 0.0;                // the frequency the Allan deviation is a fraction of
    std::vector<AllanPoint> allan;
    bool fittedReading = false;             // the passes showed the fitted reading (the classic one otherwise)
    std::optional<double> statedUncertaintyHz;  // the mean stated uncertainty of the fitted readings used
    bool deadTimeFree = false;              // every pass used says dead_time none: the passes follow each other
                                            // without dead time
};

// Adds a sound pass of a run to its running statistics at `seconds`, with
// the part of its uncertainty a reference shared with the passes before
// gives (fit mode's line through the last gates; none with dead time).
void addSoundPass(RunningStatistics& statistics, double seconds, const LogEntry& entry);

// Whether `next` is the pass after `previous` in the same run: numbered on,
// with the same range and gate time.
bool continuesRun(const LogEntry& previous, const LogEntry& next);

// Splits the log into runs and works out each. `nominalHz` (when given) is
// what the Allan deviation is relative to; otherwise each run's mean.
std::vector<RunStatistics> runStatistics(const std::vector<LogEntry>& entries, std::optional<double> nominalHz);

// The refusal of a log in which a pass starts before the one before it in
// the same run: its time axis is no series to take an Allan deviation over.
// `message` begins with the line ("line 7: ..."), of the log `source`.
// Nothing when every run's times go forward or stand still.
struct LogRefusal {
    std::size_t source = 0;
    std::string message;
};
std::optional<LogRefusal> timesGoingBack(const std::vector<LogEntry>& entries);

}  // namespace stats
