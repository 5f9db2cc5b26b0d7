// The statistics of one run's sound readings, kept as the readings come:
// each reading costs O(1) amortised time, and the memory is a fixed number
// of batches, whatever the length of the run.
//
// Neighbouring readings are not independent: fit-mode readings share the
// reference line fitted through the last gates, so their errors are
// correlated over the gates of that line, and σ/√n would understate how
// well the mean is known. The mean's standard uncertainty and the trend's standard
// error are therefore taken from non-overlapping batch means: the readings
// are cut into consecutive batches of b readings, b doubling as the run
// grows so that there are always between MIN_BATCHES and twice as many
// whole batches; the scatter of the batch means about the mean (and about
// the trend line) stands for the scatter of the readings at long times,
// correlated or not. While the run is shorter than 2 MIN_BATCHES readings
// the batches are single readings.
//
// Where the reference line holds more gates than a batch holds readings,
// the batch means see the error it shares only in part. The caller gives
// that shared part of each reading's uncertainty and the gates of its line
// (addSharedUncertainty), and the mean's and the trend's uncertainties add
// what an error shared so gives them: of a line of L gates read at its
// newest end, a mean of n readings keeps about min(1, L / 3n) of its
// variance, and its trend min(0.35 L, n^2 / 2L) times what as many
// independent readings of that variance give (upper bounds of the sums over
// the line's weights); each reading counts with its own line, a run's first
// ones with short lines, and what batches half as long as the line see is
// not added again.
//
// So few batches leave the scatter itself uncertain: the mean and the trend
// are known as Student's t on ν = k - 1 (k - 2 for the trend) degrees of
// freedom from k batches, and the standard uncertainty stated is that
// distribution's standard deviation, s √(ν / (ν - 2)), as JCGM 101 (the
// GUM's Supplement 1, 6.4.9) gives it for a mean of few observations.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace stats {

// Whole batches kept, at least (once the run has this many readings) and
// less than twice as many. Eight keeps a run of 100 readings in batches of
// 8, long enough that the fit-mode correlation's positive and negative
// parts mostly cancel inside a batch, yet with 12 degrees of freedom.
inline constexpr std::size_t MIN_BATCHES = 8;

// The mean time and reading of a batch of readings, and how many it holds.
struct ReadingBatch {
    std::size_t count = 0;
    double meanSeconds = 0.0;  // since the run's first reading
    double meanOffset = 0.0;   // hertz above the run's first reading
};

struct RunningStatistics {
    std::size_t count = 0;
    double firstHz = 0.0;        // readings are kept as offsets from it, so that equal readings stay exact
    double firstSeconds = 0.0;   // times are kept from it
    double meanOffset = 0.0;     // Welford's running mean and sum of squared deviations
    double squares = 0.0;
    double meanSeconds = 0.0;    // the same for time, and the co-moment of time and reading
    double timeSquares = 0.0;
    double timeReadingProducts = 0.0;
    double minimumHz = 0.0;
    double maximumHz = 0.0;
    std::size_t batchSize = 1;          // readings per whole batch
    std::vector<ReadingBatch> batches;  // whole batches in order, the last one possibly still filling
    double sharedSquares = 0.0;         // the shared uncertainties given, squared and summed, Hz^2
    double sharedGateSquares = 0.0;     // the same, each times its line's gates
    double sharedSquaresPerGate = 0.0;  // and over them
    int sharedGates = 0;                // the gates of the latest line given
};

struct RunningFigures {
    std::size_t count = 0;
    double meanHz = 0.0;
    double meanSeconds = 0.0;  // the readings' mean time, on the times' own origin: the trend line goes through it
    double deviationHz = 0.0;  // standard deviation (n - 1); 0 for a single reading
    double minimumHz = 0.0;
    double maximumHz = 0.0;
    std::optional<double> meanUncertaintyHz;  // from the batch means (and a shared reference); four batches at least
    std::size_t batches = 0;                  // the batches it rests on (the last one may be partly filled)
    std::size_t batchReadings = 0;            // readings per whole batch
    std::size_t meanFreedom = 0;              // Student's t's degrees of freedom for the mean: batches - 1
    std::optional<double> trendHzPerHour;     // least-squares slope against time; two times at least
    std::optional<double> trendUncertaintyHzPerHour;  // its standard error from the batch means (and a shared
                                                      // reference); five batches
    std::size_t trendFreedom = 0;                     // and its degrees of freedom: batches - 2
    bool sharedReferenceAdded = false;  // both hold what a reference line shared beyond a batch gives
};

// Adds a sound reading of `hz` at `seconds` (any origin, the same for the
// whole run; times should not go back).
void addReading(RunningStatistics& statistics, double seconds, double hz);

// The part of the latest reading's standard uncertainty that a reference
// line of `lineGates` gates, shared with the readings before, gives, hertz
// (the line of a run's k-th reading holds at most k gates).
void addSharedUncertainty(RunningStatistics& statistics, double hz, int lineGates);

// The figures of the readings so far, in O(MIN_BATCHES) time.
RunningFigures runningFigures(const RunningStatistics& statistics);

}  // namespace stats
