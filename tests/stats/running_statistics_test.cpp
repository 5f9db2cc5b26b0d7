// The running statistics: the plain formulas while the batches are single
// readings, the batch means cut as the definition says once they grow, and
// on correlated series the mean's uncertainty and the trend's standard error
// that cover the truth where σ/√n does not.
#include "stats/running_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "stats/synthetic_log.h"

namespace {

using stats::addReading;
using stats::MIN_BATCHES;
using stats::RunningFigures;
using stats::RunningStatistics;
using stats::runningFigures;
using testing_support::Gaussian;

constexpr double BASE_HZ = 4433619.0;

RunningStatistics statisticsOf(const std::vector<double>& readings, double passSeconds = 1.0)
{
    RunningStatistics statistics;
    for (std::size_t i = 0; i < readings.size(); ++i)
        addReading(statistics, 100.0 + passSeconds * static_cast<double>(i), readings[i]);
    return statistics;
}

TEST(RunningStatistics, NoReadingsNoFigures)
{
    const RunningFigures figures = runningFigures(RunningStatistics{});
    EXPECT_EQ(figures.count, 0u);
    EXPECT_FALSE(figures.meanUncertaintyHz);
    EXPECT_FALSE(figures.trendHzPerHour);
}

TEST(RunningStatistics, EqualReadingsGiveExactlyTheirValue)
{
    const RunningFigures figures = runningFigures(statisticsOf(std::vector<double>(1000, BASE_HZ + 0.125)));
    EXPECT_EQ(figures.meanHz, BASE_HZ + 0.125);
    EXPECT_EQ(figures.deviationHz, 0.0);
    EXPECT_EQ(figures.minimumHz, BASE_HZ + 0.125);
    EXPECT_EQ(figures.maximumHz, BASE_HZ + 0.125);
    ASSERT_TRUE(figures.meanUncertaintyHz);
    EXPECT_EQ(*figures.meanUncertaintyHz, 0.0);
    ASSERT_TRUE(figures.trendHzPerHour && figures.trendUncertaintyHzPerHour);
    EXPECT_EQ(*figures.trendHzPerHour, 0.0);
    EXPECT_EQ(*figures.trendUncertaintyHzPerHour, 0.0);
}

// Fewer readings than 2 MIN_BATCHES: each is a batch of its own, and the
// figures are the textbook ones (σ/√n, the least-squares slope's standard
// error), each times Student's spread √(ν / (ν - 2)).
TEST(RunningStatistics, ShortRunsGiveThePlainFormulas)
{
    const std::vector<double> readings = {BASE_HZ + 1.0, BASE_HZ + 3.0, BASE_HZ + 2.0, BASE_HZ + 6.0, BASE_HZ + 4.0};
    const RunningFigures figures = runningFigures(statisticsOf(readings, 2.0));
    EXPECT_EQ(figures.batches, 5u);
    EXPECT_EQ(figures.batchReadings, 1u);
    EXPECT_DOUBLE_EQ(figures.meanHz, BASE_HZ + 3.2);
    const double deviation = std::sqrt((2.2 * 2.2 + 0.2 * 0.2 + 1.2 * 1.2 + 2.8 * 2.8 + 0.8 * 0.8) / 4);
    EXPECT_NEAR(figures.deviationHz, deviation, 1e-9);
    ASSERT_TRUE(figures.meanUncertaintyHz);
    EXPECT_NEAR(*figures.meanUncertaintyHz, deviation / std::sqrt(5.0) * std::sqrt(4.0 / 2.0), 1e-9);
    // t = 0, 2, 4, 6, 8 s: Stt = 40, slope = Σ t' y / Stt = 18 / 40 Hz/s, residuals by hand.
    ASSERT_TRUE(figures.trendHzPerHour && figures.trendUncertaintyHzPerHour);
    EXPECT_NEAR(*figures.trendHzPerHour, 0.45 * 3600, 1e-6);
    const double residuals[] = {1 - 1.4, 3 - 2.3, 2 - 3.2, 6 - 4.1, 4 - 5.0};
    double squares = 0;
    for (double r : residuals) squares += r * r;
    EXPECT_NEAR(*figures.trendUncertaintyHzPerHour, std::sqrt(squares / 3 / 40) * std::sqrt(3.0 / 1.0) * 3600, 1e-6);
}

// Student's spread needs ν > 2: the mean's uncertainty from four readings
// on, the trend's standard error from five.
TEST(RunningStatistics, TooFewReadingsLeaveTheUncertaintiesOut)
{
    const std::vector<double> readings = {BASE_HZ, BASE_HZ + 1, BASE_HZ + 3, BASE_HZ + 2, BASE_HZ + 5};
    for (std::size_t count = 1; count <= readings.size(); ++count) {
        const RunningFigures figures =
            runningFigures(statisticsOf(std::vector<double>(readings.begin(), readings.begin() + count)));
        EXPECT_EQ(figures.meanUncertaintyHz.has_value(), count >= 4) << count << " readings";
        EXPECT_EQ(figures.trendHzPerHour.has_value(), count >= 2) << count << " readings";
        EXPECT_EQ(figures.trendUncertaintyHzPerHour.has_value(), count >= 5) << count << " readings";
    }
}

// The batch means, cut afresh from the readings at the figures' batch size,
// give the same mean uncertainty as the merged batches kept on the way.
double batchMeanUncertainty(const std::vector<double>& readings, std::size_t batchSize)
{
    double mean = 0;
    for (double r : readings) mean += (r - BASE_HZ) / static_cast<double>(readings.size());
    double sum = 0;
    std::size_t batches = 0;
    for (std::size_t start = 0; start < readings.size(); start += batchSize, ++batches) {
        const std::size_t end = std::min(readings.size(), start + batchSize);
        double batch = 0;
        for (std::size_t i = start; i < end; ++i) batch += readings[i] - BASE_HZ;
        batch /= static_cast<double>(end - start);
        sum += static_cast<double>(end - start) * (batch - mean) * (batch - mean);
    }
    const double freedom = static_cast<double>(batches - 1);
    return std::sqrt(sum / freedom / static_cast<double>(readings.size()) * freedom / (freedom - 2));
}

struct LengthCase {
    const char* name;
    std::size_t readings;
};

class BatchLength : public testing::TestWithParam<LengthCase> {};

TEST_P(BatchLength, BatchesDoubleAndStayAsTheDefinitionCutsThem)
{
    Gaussian noise(3);
    std::vector<double> readings;
    for (std::size_t i = 0; i < GetParam().readings; ++i) readings.push_back(BASE_HZ + noise.next());
    const RunningStatistics statistics = statisticsOf(readings);
    const RunningFigures figures = runningFigures(statistics);
    EXPECT_GE(figures.batches, std::min(GetParam().readings, MIN_BATCHES));
    EXPECT_LE(figures.batches, 2 * MIN_BATCHES);
    EXPECT_EQ(figures.batchReadings & (figures.batchReadings - 1), 0u) << "a power of two";
    EXPECT_EQ((figures.batches - 1) * figures.batchReadings < readings.size(), true);
    EXPECT_GE(figures.batches * figures.batchReadings, readings.size());
    ASSERT_TRUE(figures.meanUncertaintyHz);
    EXPECT_NEAR(*figures.meanUncertaintyHz, batchMeanUncertainty(readings, figures.batchReadings), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Lengths, BatchLength,
                         testing::Values(LengthCase{"Four", 4}, LengthCase{"JustBeforeTheFirstMerge", 15},
                                         LengthCase{"AtTheFirstMerge", 16}, LengthCase{"Hundred", 100},
                                         LengthCase{"PartBatch", 1001}, LengthCase{"Long", 100000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A series like fit mode's readings: white noise of its own plus a moving
// average over the last `span` values of another white noise (the shared
// reference line), and optionally a slope.
struct CorrelatedSeries {
    Gaussian noise;
    std::deque<double> shared;
    std::size_t span;
    double sharedSum = 0;

    CorrelatedSeries(std::uint64_t seed, std::size_t spanReadings) : noise(seed), span(spanReadings) {}

    double next()
    {
        shared.push_back(noise.next());
        sharedSum += shared.back();
        if (shared.size() > span) {
            sharedSum -= shared.front();
            shared.pop_front();
        }
        return 0.5 * noise.next() + sharedSum / static_cast<double>(shared.size());
    }
};

struct Coverage {
    double meanWithinTwo = 0;    // runs whose mean's error is within two stated uncertainties
    double naiveWithinTwo = 0;   // the same with σ/√n
    double trendWithinThree = 0; // runs whose trend's error is within three standard errors
};

Coverage coverageOf(std::size_t runs, std::size_t readings, std::size_t span)
{
    Coverage coverage;
    for (std::size_t run = 0; run < runs; ++run) {
        CorrelatedSeries series(1000 + run, span);
        RunningStatistics statistics;
        for (std::size_t i = 0; i < readings; ++i) addReading(statistics, static_cast<double>(i), BASE_HZ + series.next());
        const RunningFigures figures = runningFigures(statistics);
        const double error = std::fabs(figures.meanHz - BASE_HZ);
        if (error <= 2 * *figures.meanUncertaintyHz) coverage.meanWithinTwo += 1.0 / runs;
        if (error <= 2 * figures.deviationHz / std::sqrt(static_cast<double>(readings))) coverage.naiveWithinTwo += 1.0 / runs;
        if (std::fabs(*figures.trendHzPerHour) <= 3 * *figures.trendUncertaintyHzPerHour)
            coverage.trendWithinThree += 1.0 / runs;
    }
    return coverage;
}

TEST(RunningStatistics, CorrelatedReadingsAreCoveredWhereSigmaOverRootNIsNot)
{
    const Coverage coverage = coverageOf(400, 2000, 16);
    EXPECT_LT(coverage.naiveWithinTwo, 0.75);  // the naive figure is half the truth: about 68 %
    EXPECT_GE(coverage.meanWithinTwo, 0.92);
    EXPECT_LE(coverage.meanWithinTwo, 0.98);
    EXPECT_GE(coverage.trendWithinThree, 0.98);
}

TEST(RunningStatistics, IndependentReadingsAreCoveredAsANormalLawSays)
{
    const Coverage coverage = coverageOf(400, 2000, 1);
    EXPECT_GE(coverage.naiveWithinTwo, 0.93);
    EXPECT_GE(coverage.meanWithinTwo, 0.92);
    EXPECT_LE(coverage.meanWithinTwo, 0.98);
    EXPECT_GE(coverage.trendWithinThree, 0.98);
}

// A series like fit mode's with a long reference line: white noise of its
// own plus the value at its newest end of a straight line through the last
// `gates` values of another white noise (the line growing from one value, as
// at a run's start), and the line's standard deviation, the part shared with
// the readings before.
struct LineSeries {
    Gaussian noise;
    std::deque<double> points;
    std::size_t gates;

    LineSeries(std::uint64_t seed, std::size_t lineGates) : noise(seed), gates(lineGates) {}

    struct Reading {
        double value, shared;
    };

    Reading next()
    {
        points.push_back(noise.next());
        if (points.size() > gates) points.pop_front();
        const double k = static_cast<double>(points.size());
        const double meanX = (k - 1) / 2;
        double xx = 0;
        for (std::size_t i = 0; i < points.size(); ++i) xx += (static_cast<double>(i) - meanX) * (static_cast<double>(i) - meanX);
        double value = 0, squares = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // the line's weight of each point at the newest, x = k - 1
            const double c = 1 / k + (xx > 0 ? (k - 1 - meanX) * (static_cast<double>(i) - meanX) / xx : 0.0);
            value += c * points[i];
            squares += c * c;
        }
        return {0.5 * noise.next() + value, std::sqrt(squares)};
    }
};

Coverage lineCoverageOf(std::size_t runs, std::size_t readings, std::size_t gates, bool shareGiven)
{
    Coverage coverage;
    for (std::size_t run = 0; run < runs; ++run) {
        LineSeries series(5000 + run, gates);
        RunningStatistics statistics;
        for (std::size_t i = 0; i < readings; ++i) {
            const LineSeries::Reading reading = series.next();
            addReading(statistics, static_cast<double>(i), BASE_HZ + reading.value);
            if (shareGiven)
                stats::addSharedUncertainty(statistics, reading.shared, static_cast<int>(std::min(i + 1, gates)));
        }
        const RunningFigures figures = runningFigures(statistics);
        if (std::fabs(figures.meanHz - BASE_HZ) <= 2 * *figures.meanUncertaintyHz) coverage.meanWithinTwo += 1.0 / runs;
        if (std::fabs(*figures.trendHzPerHour) <= 3 * *figures.trendUncertaintyHzPerHour)
            coverage.trendWithinThree += 1.0 / runs;
    }
    return coverage;
}

struct LineCase {
    const char* name;
    std::size_t readings, gates;
    bool coveredAlone;  // the batch means alone cover the truth
};

class SharedLine : public ::testing::TestWithParam<LineCase> {};

// Runs whose readings share a line through the last gates: batch means
// shorter than the line see little of what it shares and cover the truth in
// too few runs; with the shared part given they cover it as they should,
// and where the batches see it all it adds nothing to make them cover more
// than they should.
TEST_P(SharedLine, IsCoveredWithItsSharedPartGiven)
{
    const LineCase& c = GetParam();
    const Coverage alone = lineCoverageOf(400, c.readings, c.gates, false);
    if (c.coveredAlone) EXPECT_GE(alone.meanWithinTwo, 0.92);
    else EXPECT_LT(alone.meanWithinTwo, 0.9);
    const Coverage given = lineCoverageOf(400, c.readings, c.gates, true);
    EXPECT_GE(given.meanWithinTwo, 0.93);
    EXPECT_LE(given.meanWithinTwo, 0.99);
    EXPECT_GE(given.trendWithinThree, 0.98);
}

INSTANTIATE_TEST_SUITE_P(Table, SharedLine,
                         ::testing::Values(LineCase{"hundred_readings_of_a_long_line", 100, 128, false},
                                           LineCase{"thousand_readings_of_a_long_line", 1000, 128, true},
                                           LineCase{"long_run_of_a_short_line", 2000, 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
