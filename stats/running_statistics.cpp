#include "stats/running_statistics.h"

#include <algorithm>
#include <cmath>

namespace stats {

namespace {

constexpr double SECONDS_PER_HOUR = 3600.0;

void addToBatch(ReadingBatch& batch, double seconds, double offset)
{
    ++batch.count;
    const double n = static_cast<double>(batch.count);
    batch.meanSeconds += (seconds - batch.meanSeconds) / n;
    batch.meanOffset += (offset - batch.meanOffset) / n;
}

ReadingBatch merged(const ReadingBatch& a, const ReadingBatch& b)
{
    ReadingBatch both;
    both.count = a.count + b.count;
    const double share = static_cast<double>(b.count) / static_cast<double>(both.count);
    both.meanSeconds = a.meanSeconds + (b.meanSeconds - a.meanSeconds) * share;
    both.meanOffset = a.meanOffset + (b.meanOffset - a.meanOffset) * share;
    return both;
}

// The reading goes into the batch that is filling; when that makes twice
// MIN_BATCHES whole batches, neighbours are merged in pairs and the batch
// size doubles (O(MIN_BATCHES) work once per MIN_BATCHES batches filled).
void addToBatches(RunningStatistics& statistics, double seconds, double offset)
{
    std::vector<ReadingBatch>& batches = statistics.batches;
    if (batches.empty() || batches.back().count == statistics.batchSize) batches.emplace_back();
    addToBatch(batches.back(), seconds, offset);
    if (batches.size() < 2 * MIN_BATCHES || batches.back().count != statistics.batchSize) return;
    for (std::size_t i = 0; i < MIN_BATCHES; ++i) batches[i] = merged(batches[2 * i], batches[2 * i + 1]);
    batches.resize(MIN_BATCHES);
    statistics.batchSize *= 2;
}

// The long-time variance of one reading, from the batch means' weighted
// scatter about the mean (with `slopePerSecond`, about the trend line), on
// `freedom` degrees of freedom: for batches of n_B readings whose means are
// independent with variance σ²/n_B, Σ n_B r_B² / freedom estimates σ².
double batchVariance(const RunningStatistics& statistics, double slopePerSecond, std::size_t freedom)
{
    double sum = 0.0;
    for (const ReadingBatch& batch : statistics.batches) {
        const double residual = batch.meanOffset - statistics.meanOffset -
                                slopePerSecond * (batch.meanSeconds - statistics.meanSeconds);
        sum += static_cast<double>(batch.count) * residual * residual;
    }
    return sum / static_cast<double>(freedom);
}

// The standard deviation of Student's t on `freedom` degrees of freedom,
// relative to its scale; nothing where it has none (two or fewer).
std::optional<double> studentSpread(std::size_t freedom)
{
    if (freedom <= 2) return std::nullopt;
    return std::sqrt(static_cast<double>(freedom) / static_cast<double>(freedom - 2));
}

}  // namespace

void addReading(RunningStatistics& statistics, double seconds, double hz)
{
    if (statistics.count == 0) {
        statistics.firstHz = statistics.minimumHz = statistics.maximumHz = hz;
        statistics.firstSeconds = seconds;
    }
    const double offset = hz - statistics.firstHz;
    const double time = seconds - statistics.firstSeconds;
    ++statistics.count;
    const double n = static_cast<double>(statistics.count);
    const double offsetStep = offset - statistics.meanOffset;
    const double timeStep = time - statistics.meanSeconds;
    statistics.meanOffset += offsetStep / n;
    statistics.meanSeconds += timeStep / n;
    statistics.squares += offsetStep * (offset - statistics.meanOffset);
    statistics.timeSquares += timeStep * (time - statistics.meanSeconds);
    statistics.timeReadingProducts += timeStep * (offset - statistics.meanOffset);
    statistics.minimumHz = std::min(statistics.minimumHz, hz);
    statistics.maximumHz = std::max(statistics.maximumHz, hz);
    addToBatches(statistics, time, offset);
}

RunningFigures runningFigures(const RunningStatistics& statistics)
{
    RunningFigures figures;
    figures.count = statistics.count;
    if (statistics.count == 0) return figures;
    const double n = static_cast<double>(statistics.count);
    figures.meanHz = statistics.firstHz + statistics.meanOffset;
    figures.meanSeconds = statistics.firstSeconds + statistics.meanSeconds;
    figures.minimumHz = statistics.minimumHz;
    figures.maximumHz = statistics.maximumHz;
    figures.batches = statistics.batches.size();
    figures.batchReadings = statistics.batchSize;
    if (statistics.count > 1) figures.deviationHz = std::sqrt(std::max(0.0, statistics.squares) / (n - 1));
    figures.meanFreedom = figures.batches - 1;
    if (const auto spread = studentSpread(figures.meanFreedom))
        figures.meanUncertaintyHz = std::sqrt(batchVariance(statistics, 0.0, figures.meanFreedom) / n) * *spread;
    if (!(statistics.timeSquares > 0.0)) return figures;
    const double slope = statistics.timeReadingProducts / statistics.timeSquares;
    figures.trendHzPerHour = slope * SECONDS_PER_HOUR;
    figures.trendFreedom = figures.batches > 2 ? figures.batches - 2 : 0;
    if (const auto spread = studentSpread(figures.trendFreedom))
        figures.trendUncertaintyHzPerHour = std::sqrt(batchVariance(statistics, slope, figures.trendFreedom) /
                                                      statistics.timeSquares) * *spread * SECONDS_PER_HOUR;
    return figures;
}

}  // namespace stats
