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

void addSharedUncertainty(RunningStatistics& statistics, double hz, int lineGates)
{
    if (lineGates <= 0) return;
    const double variance = hz * hz;
    statistics.sharedSquares += variance;
    statistics.sharedGateSquares += variance * lineGates;
    statistics.sharedSquaresPerGate += variance / lineGates;
    statistics.sharedGates = lineGates;
}

namespace {

// What a reference line shared by the readings adds to the mean's variance,
// Hz^2, and to the trend's, Hz^2 / s^2 (running_statistics.h), each reading
// counted with its own line's gates: a run's first readings have short lines.
struct SharedVariance {
    double mean = 0.0, trend = 0.0;
};

SharedVariance sharedVariance(const RunningStatistics& statistics)
{
    if (!(statistics.sharedSquares > 0) || statistics.sharedGates <= 0) return {};
    const double n = static_cast<double>(statistics.count);
    // Batches half as long as the line see what it shares; shorter ones the
    // more of it, the longer they are.
    const double unseen = std::max(0.0, 1.0 - 2.0 * static_cast<double>(statistics.batchSize) / statistics.sharedGates);
    SharedVariance shared;
    shared.mean = unseen * std::min(n * statistics.sharedSquares, statistics.sharedGateSquares / 3) / (n * n);
    if (statistics.timeSquares > 0.0)
        shared.trend = unseen * std::min(0.35 * statistics.sharedGateSquares, n * n * statistics.sharedSquaresPerGate / 2) /
                       (n * statistics.timeSquares);
    return shared;
}

}  // namespace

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
    const SharedVariance shared = sharedVariance(statistics);
    if (const auto spread = studentSpread(figures.meanFreedom)) {
        const double batches = std::sqrt(batchVariance(statistics, 0.0, figures.meanFreedom) / n) * *spread;
        figures.meanUncertaintyHz = std::hypot(batches, std::sqrt(shared.mean));
        figures.sharedReferenceAdded = shared.mean > 0;
    }
    if (!(statistics.timeSquares > 0.0)) return figures;
    const double slope = statistics.timeReadingProducts / statistics.timeSquares;
    figures.trendHzPerHour = slope * SECONDS_PER_HOUR;
    figures.trendFreedom = figures.batches > 2 ? figures.batches - 2 : 0;
    if (const auto spread = studentSpread(figures.trendFreedom)) {
        const double batches =
            std::sqrt(batchVariance(statistics, slope, figures.trendFreedom) / statistics.timeSquares) * *spread;
        figures.trendUncertaintyHzPerHour = std::hypot(batches, std::sqrt(shared.trend)) * SECONDS_PER_HOUR;
    }
    return figures;
}

}  // namespace stats
