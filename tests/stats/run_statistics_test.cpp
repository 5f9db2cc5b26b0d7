// The statistics of synthetic logs whose figures are known: constant
// readings, a linear drift, white frequency noise and white phase noise,
// flagged passes and the splitting into runs.
#include "stats/run_statistics.h"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "synthetic_log.h"

namespace {

using namespace stats;
using testing_support::Gaussian;
using testing_support::logHeader;
using testing_support::logLines;
using testing_support::sound;
using testing_support::SyntheticPass;

constexpr double NOMINAL_HZ = 4433619.0;

std::vector<RunStatistics> statisticsOf(const std::string& log, std::optional<double> nominal = NOMINAL_HZ)
{
    std::istringstream in(log);
    std::vector<LogEntry> entries;
    const auto error = readLog(in, entries);
    EXPECT_FALSE(error) << *error;
    return runStatistics(entries, nominal);
}

TEST(RunStatistics, ConstantReadingsHaveNoDeviation)
{
    const auto runs = statisticsOf(logHeader() + logLines(sound(std::vector<double>(40, 4433620.25))));
    ASSERT_EQ(runs.size(), 1u);
    const RunStatistics& run = runs[0];
    EXPECT_EQ(run.used, 40u);
    EXPECT_EQ(run.flagged, 0u);
    EXPECT_EQ(run.figures.meanHz, 4433620.25);
    EXPECT_EQ(run.figures.deviationHz, 0.0);
    EXPECT_EQ(run.figures.minimumHz, 4433620.25);
    EXPECT_EQ(run.figures.maximumHz, 4433620.25);
    ASSERT_TRUE(run.figures.trendHzPerHour);
    EXPECT_EQ(*run.figures.trendHzPerHour, 0.0);
    ASSERT_TRUE(run.figures.trendUncertaintyHzPerHour);
    EXPECT_EQ(*run.figures.trendUncertaintyHzPerHour, 0.0);
    ASSERT_TRUE(run.passSeconds);
    EXPECT_DOUBLE_EQ(*run.passSeconds, 0.25);
    ASSERT_EQ(run.allan.size(), 5u);  // m = 1, 2, 4, 8, 16
    for (const AllanPoint& point : run.allan) EXPECT_EQ(point.deviation, 0.0) << "m = " << point.factor;
    EXPECT_EQ(run.allan.back().factor, 16u);
    EXPECT_EQ(run.allan.back().pairs, 40u - 2 * 16 + 1);
}

TEST(RunStatistics, ALinearDriftGivesItsSlope)
{
    constexpr double slopeHzPerSecond = 0.02;
    constexpr double passSeconds = 0.5;
    constexpr std::size_t count = 64;
    std::vector<double> readings;
    for (std::size_t i = 0; i < count; ++i) readings.push_back(NOMINAL_HZ + slopeHzPerSecond * passSeconds * i);
    const auto runs = statisticsOf(logHeader() + logLines(sound(readings), 500));
    ASSERT_EQ(runs.size(), 1u);
    const RunStatistics& run = runs[0];
    ASSERT_TRUE(run.figures.trendHzPerHour);
    EXPECT_NEAR(*run.figures.trendHzPerHour, slopeHzPerSecond * 3600.0, 1e-6);
    const double step = slopeHzPerSecond * passSeconds;
    EXPECT_NEAR(run.figures.meanHz, NOMINAL_HZ + step * (count - 1) / 2.0, 1e-8);
    EXPECT_NEAR(run.figures.deviationHz, step * std::sqrt(count * (count + 1) / 12.0), 1e-8);
    EXPECT_EQ(run.figures.minimumHz, readings.front());
    EXPECT_EQ(run.figures.maximumHz, readings.back());
    // A drift D gives an Allan deviation of D tau / sqrt 2.
    for (const AllanPoint& point : run.allan)
        EXPECT_NEAR(point.deviation, step * point.factor / std::sqrt(2.0) / NOMINAL_HZ, 1e-15) << "m = " << point.factor;
}

constexpr std::size_t NOISE_PASSES = 8192;
constexpr std::size_t NOISE_LARGEST_FACTOR = 64;

// The log-log slope of the Allan deviation from m = 1 to m = NOISE_LARGEST_FACTOR.
double allanSlope(const RunStatistics& run)
{
    const AllanPoint& first = run.allan.front();
    const AllanPoint& last = run.allan.at(6);
    EXPECT_EQ(last.factor, NOISE_LARGEST_FACTOR);
    return std::log(last.deviation / first.deviation) / std::log(static_cast<double>(last.factor) / first.factor);
}

// Each estimate rests on about N / 2m independent differences; its relative
// spread is about sqrt(m / N), and four times that is the allowance.
double allowance(std::size_t factor) { return 4.0 * std::sqrt(static_cast<double>(factor) / NOISE_PASSES); }

TEST(RunStatistics, WhiteFrequencyNoiseFallsAsTheRootOfTau)
{
    constexpr double sigma = 1e-7;  // fractional, per pass
    Gaussian noise(11);
    std::vector<double> readings;
    for (std::size_t i = 0; i < NOISE_PASSES; ++i) readings.push_back(NOMINAL_HZ * (1.0 + sigma * noise.next()));
    const auto runs = statisticsOf(logHeader() + logLines(sound(readings)));
    ASSERT_EQ(runs.size(), 1u);
    for (const AllanPoint& point : runs[0].allan) {
        if (point.factor > NOISE_LARGEST_FACTOR) break;
        const double expected = sigma / std::sqrt(static_cast<double>(point.factor));
        EXPECT_NEAR(point.deviation / expected, 1.0, allowance(point.factor)) << "m = " << point.factor;
    }
    EXPECT_NEAR(allanSlope(runs[0]), -0.5, 0.1);
    EXPECT_NEAR(runs[0].figures.deviationHz / NOMINAL_HZ, sigma, sigma * 0.05);
}

TEST(RunStatistics, WhitePhaseNoiseFallsAsOneOverTau)
{
    // Each reading is the phase difference across its pass: y = (x[i+1] - x[i]) / tau.
    constexpr double phaseSeconds = 1e-9;
    constexpr double passSeconds = 0.25;
    Gaussian noise(5);
    std::vector<double> phase;
    for (std::size_t i = 0; i <= NOISE_PASSES; ++i) phase.push_back(phaseSeconds * noise.next());
    std::vector<double> readings;
    for (std::size_t i = 0; i < NOISE_PASSES; ++i)
        readings.push_back(NOMINAL_HZ * (1.0 + (phase[i + 1] - phase[i]) / passSeconds));
    const auto runs = statisticsOf(logHeader() + logLines(sound(readings)));
    ASSERT_EQ(runs.size(), 1u);
    for (const AllanPoint& point : runs[0].allan) {
        if (point.factor > NOISE_LARGEST_FACTOR) break;
        const double expected = std::sqrt(3.0) * phaseSeconds / (passSeconds * point.factor);
        EXPECT_NEAR(point.deviation / expected, 1.0, allowance(point.factor)) << "m = " << point.factor;
    }
    EXPECT_NEAR(allanSlope(runs[0]), -1.0, 0.1);
}

TEST(RunStatistics, FlaggedPassesAreCountedAndLeftOut)
{
    std::vector<SyntheticPass> passes = sound({1000.0, 1001.0, 1002.0, 1003.0, 1004.0, 1005.0});
    passes.insert(passes.begin() + 2, {0.0, "no-signal"});
    passes.insert(passes.begin() + 5, {999999.0, "under-range not-realtime"});
    const auto runs = statisticsOf(logHeader() + logLines(passes), 1000.0);
    ASSERT_EQ(runs.size(), 1u);
    const RunStatistics& run = runs[0];
    EXPECT_EQ(run.entries.size(), 8u);
    EXPECT_EQ(run.flagged, 2u);
    EXPECT_EQ(run.used, 6u);
    EXPECT_EQ(run.flagCounts, (std::map<std::string, std::size_t>{{"no-signal", 1}, {"not-realtime", 1}, {"under-range", 1}}));
    EXPECT_DOUBLE_EQ(run.figures.meanHz, 1002.5);
    EXPECT_EQ(run.figures.minimumHz, 1000.0);
    EXPECT_EQ(run.figures.maximumHz, 1005.0);
    // At m = 1 only the pairs of adjacent sound passes count: (0,1), (3,4), (6,7).
    ASSERT_FALSE(run.allan.empty());
    EXPECT_EQ(run.allan[0].pairs, 3u);
    EXPECT_DOUBLE_EQ(run.allan[0].deviation, std::sqrt(1e-6 / 2));
}

TEST(RunStatistics, ARunEndsWhereTheRangeTheGateOrThePassNumberChanges)
{
    const auto five = sound({1, 2, 3, 4, 5});
    std::string log = logHeader() + logLines(five, 250, 2, "0.1");
    log += logLines(five, 250, 2, "0.1", testing_support::SYNTHETIC_START_MS + 5000);  // the screen again
    log += logLines(five, 250, 1, "0.1", testing_support::SYNTHETIC_START_MS + 10000);
    log += logHeader() + logLines(five, 2500, 1, "1", testing_support::SYNTHETIC_START_MS + 20000);  // appended
    const auto runs = statisticsOf(log);
    ASSERT_EQ(runs.size(), 4u);
    for (const RunStatistics& run : runs) EXPECT_EQ(run.entries.size(), 5u);
    EXPECT_EQ(runs[2].rangeIndex, 1);
    EXPECT_EQ(runs[3].gateSeconds, 1.0);
    EXPECT_DOUBLE_EQ(*runs[3].passSeconds, 2.5);
}

// The lines of `log` (a header and its lines) with the run's columns added:
// the program run `run` on the simulated board.
std::string withRunColumns(const std::string& log, const std::string& run)
{
    std::istringstream in(log);
    std::string out;
    bool header = true;
    for (std::string line; std::getline(in, line); header = false)
        out += line + (header ? ",run,reference_hz,board" : "," + run + ",10000000,sim") + "\n";
    return out;
}

// Two logs' lines taken in turn, under the first one's header.
std::string interleaved(const std::string& first, const std::string& second)
{
    std::istringstream a(first), b(second);
    std::string log, lineA, lineB;
    std::getline(a, lineA);
    std::getline(b, lineB);
    log = lineA + "\n";
    while (std::getline(a, lineA) && std::getline(b, lineB)) log += lineA + "\n" + lineB + "\n";
    return log;
}

// Two counters appending to one log, their lines interleaved: each naming
// its program run, they are two runs with rising times, not ten runs of one
// pass or one run whose times go back.
TEST(RunStatistics, TheRunColumnKeepsInterleavedProgramRunsApart)
{
    const std::string first = withRunColumns(logHeader() + logLines(sound({1, 2, 3, 4, 5})), "A");
    const std::string second =
        withRunColumns(logHeader() + logLines(sound({6, 7, 8, 9, 10}), 250, 2, "0.1",
                                              testing_support::SYNTHETIC_START_MS + 100),
                       "B");
    const auto runs = statisticsOf(interleaved(first, second));
    ASSERT_EQ(runs.size(), 2u);
    for (const RunStatistics& run : runs) {
        EXPECT_EQ(run.entries.size(), 5u);
        EXPECT_FALSE(run.timesDoNotIncrease);
    }
    EXPECT_EQ(runs[0].entries.front().run, "A");
    EXPECT_DOUBLE_EQ(runs[0].figures.meanHz, 3.0);
    EXPECT_EQ(runs[1].entries.front().run, "B");
    EXPECT_DOUBLE_EQ(runs[1].figures.meanHz, 8.0);
}

// A run whose own times go back is refused even where another program
// run's lines stand between its lines.
TEST(RunStatistics, TimesGoingBackAreFoundInsideAnInterleavedRun)
{
    // A's times fall from 1 s on, B's rise from 0: next to each other in the
    // file every pair of lines looks in order.
    const std::string goingBack = withRunColumns(
        logHeader() + logLines(sound({1, 2, 3}), -250, 2, "0.1", testing_support::SYNTHETIC_START_MS + 1000), "A");
    const std::string soundRun = withRunColumns(logHeader() + logLines(sound({6, 7, 8})), "B");
    std::istringstream in(interleaved(goingBack, soundRun));
    std::vector<LogEntry> entries;
    ASSERT_FALSE(readLog(in, entries));
    const auto error = timesGoingBack(entries);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("the times go back"), std::string::npos) << error->message;
    std::istringstream rising(interleaved(soundRun, withRunColumns(logHeader() + logLines(sound({1, 2, 3})), "A")));
    entries.clear();
    ASSERT_FALSE(readLog(rising, entries));
    EXPECT_FALSE(timesGoingBack(entries));
}

TEST(RunStatistics, ARunOfOnlyFlaggedPassesHasNoFigures)
{
    const auto runs = statisticsOf(logHeader() + logLines({{0.0, "no-signal"}, {0.0, "no-signal"}}));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].used, 0u);
    EXPECT_EQ(runs[0].flagged, 2u);
    EXPECT_TRUE(runs[0].allan.empty());
}

}  // namespace
