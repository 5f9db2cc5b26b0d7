// The live view's layout without a terminal: a fixed log's run drawn into
// an 80 x 24 grid against a golden text, in UTF-8 and in ASCII; the model's
// counts, new runs and a fresh start; the incremental Allan deviation
// against the report's.
#include "stats/follow_view.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "stats/allan_deviation.h"
#include "synthetic_log.h"

namespace {

using namespace stats;
using testing_support::logHeader;
using testing_support::logLines;
using testing_support::SyntheticPass;

std::string goldenPath(const std::string& name) { return std::string(LPTFREQ_GOLDEN_DIR) + "/" + name + ".txt"; }

// The grid's text against tests/golden/NAME.txt; a missing file is written
// and fails, a different text is written beside it as NAME.txt.actual.
::testing::AssertionResult matchesGolden(const std::string& name, const std::string& actual)
{
    std::ifstream in(goldenPath(name), std::ios::binary);
    if (!in) {
        std::ofstream(goldenPath(name), std::ios::binary) << actual;
        return ::testing::AssertionFailure() << goldenPath(name) << " was missing and has been written; review it";
    }
    std::ostringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return ::testing::AssertionSuccess();
    std::ofstream(goldenPath(name) + ".actual", std::ios::binary) << actual;
    return ::testing::AssertionFailure() << "the view differs from " << goldenPath(name) << ":\n" << actual;
}

// A run from log text, as the view's loop builds it.
FollowRun runOf(const std::string& log)
{
    std::istringstream in(log);
    std::vector<LogEntry> entries;
    EXPECT_FALSE(readLog(in, entries));
    FollowRun run;
    for (const LogEntry& entry : entries) {
        if (beginsNewRun(run, entry)) run = FollowRun{};
        addPass(run, entry);
    }
    return run;
}

// 40 passes about 10 MHz, a slow rise and a wobble, two of them flagged.
std::string fixedLog()
{
    std::vector<SyntheticPass> passes;
    for (int i = 0; i < 40; ++i) {
        const double wobble = ((i * 7) % 5 - 2) * 0.004;
        passes.push_back({10'000'000.0 + 0.001 * i + wobble, ""});
    }
    passes[12] = {0.0, "no-signal"};
    passes[30] = {10'000'002.0, "over-range"};
    return logHeader() + logLines(passes, 1000, 2, "1");
}

std::string viewText(const FollowRun& run, const FollowViewState& view, int rows = 24, int columns = 80)
{
    platform::CellGrid grid(rows, columns);
    drawFollowView(run, view, grid);
    return grid.text();
}

TEST(FollowView, ShowsTheRunAt80x24)
{
    FollowViewState view;
    view.source = "log.csv";
    view.nominalHz = 10'000'000.0;
    EXPECT_TRUE(matchesGolden("follow_80x24", viewText(runOf(fixedLog()), view)));
}

TEST(FollowView, ShowsPlainAsciiOutsideUtf8AndTheWholeRun)
{
    FollowViewState view;
    view.source = "log.csv";
    view.utf8 = false;
    view.span = ChartSpan::WholeRun;
    const std::string text = viewText(runOf(fixedLog()), view);
    for (unsigned char c : text) ASSERT_LT(c, 0x80) << text;
    EXPECT_TRUE(matchesGolden("follow_80x24_ascii", text));
}

TEST(FollowView, ShowsTheAllanDeviationChartAndTheKeys)
{
    FollowViewState view;
    view.source = "standard input";
    view.kind = ChartKind::Allan;
    view.showKeys = true;
    view.status = "line 9: not a reading log: skipped";
    EXPECT_TRUE(matchesGolden("follow_allan_keys", viewText(runOf(fixedLog()), view)));
}

TEST(FollowRun, CountsPassesAndFlagsAndBeginsAnewOnANewRun)
{
    FollowRun run = runOf(fixedLog());
    EXPECT_EQ(run.passes, 40u);
    EXPECT_EQ(run.flagged, 2u);
    EXPECT_EQ(run.flagCounts.at("no-signal"), 1u);
    EXPECT_EQ(run.statistics.count, 38u);
    ASSERT_TRUE(passSeconds(run));
    EXPECT_DOUBLE_EQ(*passSeconds(run), 1.0);
    // A log that goes on with a new run (pass 1 again) shows only that one.
    const FollowRun next = runOf(fixedLog() + logLines(testing_support::sound({5.0, 6.0}), 1000, 2, "1",
                                                       testing_support::SYNTHETIC_START_MS + 100'000));
    EXPECT_EQ(next.passes, 2u);
    EXPECT_EQ(next.statistics.count, 2u);
}

TEST(FollowRun, StartsTheStatisticsAnewFromTheNextPass)
{
    FollowRun run = runOf(fixedLog());
    startStatisticsAnew(run);
    EXPECT_EQ(run.passes, 0u);
    ASSERT_TRUE(run.latest);
    EXPECT_EQ(run.latest->pass, 40u);
    LogEntry next = *run.latest;
    next.pass = 41;
    next.gateStartMs += 1000;
    next.shownHz = 10'000'001.0;
    ASSERT_FALSE(beginsNewRun(run, next));
    addPass(run, next);
    EXPECT_EQ(run.passes, 1u);
    EXPECT_EQ(runningFigures(run.statistics).meanHz, 10'000'001.0);
}

TEST(IncrementalAllan, MatchesTheWholeSeriesAtEveryFactor)
{
    testing_support::Gaussian noise(7);
    std::vector<std::optional<double>> fractions;
    IncrementalAllan allan;
    const double nominal = 4'433'619.0;
    for (int i = 0; i < 1000; ++i) {
        const bool flagged = i % 397 == 5;
        const double hz = nominal + 0.01 * noise.next();
        fractions.push_back(flagged ? std::nullopt : std::optional<double>((hz - nominal) / nominal));
        allan.add(flagged ? std::nullopt : std::optional<double>(hz));
    }
    const std::vector<AllanPoint> expected = overlappingAllanDeviation(fractions);
    const std::vector<AllanPoint> actual = allan.points(nominal);
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_GE(actual.size(), 8u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].factor, expected[i].factor);
        EXPECT_EQ(actual[i].pairs, expected[i].pairs);
        EXPECT_NEAR(actual[i].deviation, expected[i].deviation, expected[i].deviation * 1e-6);
        EXPECT_NEAR(actual[i].highest, expected[i].highest, expected[i].highest * 1e-6);
    }
}

}  // namespace
