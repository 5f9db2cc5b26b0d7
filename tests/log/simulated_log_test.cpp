// The log of short runs on the simulated PC, read back: every line against
// the screen's reading and the simulated truth, and the flags that need a
// run of their own.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "log_test_support.h"
#include "measure/measurement.h"
#include "state/measurement_record.h"
#include "platform/text/utc_time.h"
#include "stats/log_reader.h"
#include "ui/reading_format.h"

namespace {

using testing_support::fileLines;
using testing_support::LOG_START_MS;
using testing_support::LoggedCounterTest;
using testing_support::screenText;

constexpr double TRUE_SIGNAL_HZ = 4433619.0;  // the simulated PC's default
constexpr double BOUND_PPM_AT_A_TENTH_SECOND = 67.0;  // the method's bound at a 0.1 s gate
constexpr double PRESCALE_HIGH = 4096.0;
constexpr double SECONDS_PER_TICK = 8.38095e-07;

// The columns, by their place in the line.
enum Column {
    PASS, START, END, RANGE, GATE, REF_PERIODS, REF_TICKS, CORRECTION, PERIODS, TICKS, CLASSIC, FITTED, OFFSET, SHOWN,
    FLAGS
};

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

class SimulatedLog : public LoggedCounterTest {
protected:
    void SetUp() override
    {
        LoggedCounterTest::SetUp();
        counter::state.gateIndex = 0;  // 0.1 s
    }
};

TEST_F(SimulatedLog, EveryLineMatchesTheScreenAndTheSimulatedTruth)
{
    counter::state.offsetHz = -12.5f;
    startLog();
    std::vector<std::string> screenReadings;
    std::vector<std::uint64_t> gateStartsNs;
    measurePasses(6, [&] {
        screenReadings.push_back(screenText(3, 28, 52));
        gateStartsNs.push_back(counter::state.measurements[measure::INPUT_RANGE_HIGH].startNs);
    });
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i + 1));
        const auto& row = rows[i];
        EXPECT_EQ(row[PASS], std::to_string(i + 1));
        EXPECT_EQ(row[RANGE], "2");
        EXPECT_EQ(row[GATE], "0.1");
        EXPECT_EQ(row[FLAGS], "");
        EXPECT_EQ(row[OFFSET], "-12.5");

        // The value shown, formatted as the screen does, is the screen's line.
        const float shown = static_cast<float>(number(row[SHOWN]));
        char line[100];
        ui::formatReading(shown, line, sizeof line);
        EXPECT_EQ(line, screenReadings[i].substr(0, std::strlen(line)));
        EXPECT_EQ(shown, std::fabs(static_cast<float>(static_cast<float>(number(row[CLASSIC])) - 12.5f)));

        // The readings and the raw counts against the simulated signal.
        const double correction = number(row[CORRECTION]);
        EXPECT_NEAR(number(row[CLASSIC]), TRUE_SIGNAL_HZ, TRUE_SIGNAL_HZ * BOUND_PPM_AT_A_TENTH_SECOND * 1e-6);
        EXPECT_NEAR(number(row[FITTED]), TRUE_SIGNAL_HZ, TRUE_SIGNAL_HZ * BOUND_PPM_AT_A_TENTH_SECOND * 1e-6);
        // The timer runs 40 ppm fast, and each cycle of 65535 ticks is taken as 65536.
        EXPECT_NEAR(correction, 1.000055, BOUND_PPM_AT_A_TENTH_SECOND * 1e-6);
        const double fromCounts = number(row[PERIODS]) / (number(row[TICKS]) * SECONDS_PER_TICK) * correction * PRESCALE_HIGH;
        EXPECT_NEAR(fromCounts, number(row[CLASSIC]), 1.0);
        const double referenceHz = number(row[REF_PERIODS]) / (number(row[REF_TICKS]) * SECONDS_PER_TICK);
        EXPECT_NEAR(referenceHz * correction, 10e6 / 1024, 1e-3);

        // The gate is dated on the simulated clock from the log's start.
        const auto start = platform::parseUtcMilliseconds(row[START]);
        const auto end = platform::parseUtcMilliseconds(row[END]);
        ASSERT_TRUE(start && end);
        EXPECT_NEAR(static_cast<double>(*start - LOG_START_MS), gateStartsNs[i] / 1e6, 1.0);
        EXPECT_NEAR(static_cast<double>(*end - *start), number(row[PERIODS]) * PRESCALE_HIGH / TRUE_SIGNAL_HZ * 1e3, 1.0);
    }
}

TEST_F(SimulatedLog, TheShownValueIsTheFittedReadingWhenThatIsChosen)
{
    counter::state.reading = counter::READING_FIT;
    counter::state.offsetHz = 100.0f;
    startLog();
    measurePasses(3);
    for (const auto& row : logRows()) {
        EXPECT_NE(row[FITTED], row[CLASSIC]);
        EXPECT_EQ(static_cast<float>(number(row[SHOWN])),
                  std::fabs(static_cast<float>(static_cast<float>(number(row[FITTED])) + 100.0f)));
    }
}

TEST_F(SimulatedLog, ReadsBackIntoTheStatisticsTool)
{
    startLog();
    std::vector<float> shown;
    measurePasses(4, [&] {
        shown.push_back(static_cast<float>(counter::state.measurements[measure::INPUT_RANGE_HIGH].classicHz));
    });
    readinglog::closeReadingLog();
    std::ifstream in(logPath);
    std::vector<stats::LogEntry> entries;
    const auto error = stats::readLog(in, entries);
    ASSERT_FALSE(error) << *error;
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].lineNumber, i + 2);
        EXPECT_EQ(static_cast<float>(entries[i].shownHz), shown[i]);
        EXPECT_EQ(entries[i].flags, "");
    }
}

// A reference argument as large as the counter accepts: every reading
// overflows a float and the screen says overflow. The log says so too, and
// the statistics tool takes the log and leaves those lines out.
TEST_F(SimulatedLog, AnOverflowedReadingIsFlaggedAndReadBack)
{
    counter::state.expectedReferenceHz = static_cast<float>(1e41 / 1024);
    startLog();
    measurePasses(2, [&] { EXPECT_NE(screenText(3, 28, 52).find("overflow"), std::string::npos); });
    for (const auto& row : logRows()) {
        EXPECT_EQ(row[SHOWN], "inf");
        EXPECT_EQ(row[FLAGS], "overflow");
    }
    std::ifstream in(logPath);
    std::vector<stats::LogEntry> entries;
    const auto error = stats::readLog(in, entries);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(entries.size(), 2u);
}

// In fit mode the reading is shown in double: with a reference that large
// it is finite, the screen shows its digits, and the line says no overflow.
TEST_F(SimulatedLog, AFittedReadingBeyondAFloatIsNoOverflow)
{
    counter::state.reading = counter::READING_FIT;
    counter::state.expectedReferenceHz = 3.48e41 / 1024;
    startLog();
    measurePasses(2, [&] { EXPECT_EQ(screenText(3, 28, 52).find("overflow"), std::string::npos); });
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_TRUE(std::isfinite(std::stod(row[SHOWN]))) << row[SHOWN];
        EXPECT_EQ(row[FLAGS].find("overflow"), std::string::npos) << row[FLAGS];
    }
}

TEST_F(SimulatedLog, PassesCountFromOneEachTimeTheScreenStarts)
{
    startLog();
    measurePasses(2);
    measurePasses(3);
    std::vector<std::string> passes;
    for (const auto& row : logRows()) passes.push_back(row[PASS]);
    EXPECT_EQ(passes, (std::vector<std::string>{"1", "2", "1", "2", "3"}));
}

TEST_F(SimulatedLog, LeavingAfterTheCalibrationWritesNoLine)
{
    startLog();
    pressAll({ui::KEY_ESC});
    runToEnd(ui::runMeasurement);
    EXPECT_TRUE(logRows().empty());
}

// The signal stops in the middle of the second pass's gate: that pass is
// flagged stopped, the next ones find no signal.
TEST_F(SimulatedLog, ASignalThatStopsInsideTheGateIsFlaggedStopped)
{
    std::vector<std::uint64_t> gateMiddleNs;
    measurePasses(2, [&] {
        const auto& record = counter::state.measurements[measure::INPUT_RANGE_HIGH];
        gateMiddleNs.push_back((record.startNs + record.stopNs) / 2);
    });
    simSettings.signalStopSeconds = gateMiddleNs[1] / 1e9;
    bootPc();
    startLog();
    measurePasses(3);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][FLAGS], "");
    EXPECT_EQ(rows[1][FLAGS], "stopped");
    EXPECT_EQ(rows[1][SHOWN], "0");
    EXPECT_EQ(rows[2][FLAGS], "no-signal");
}

// Without a signal the timer never starts: each pass is dated to its end.
TEST_F(SimulatedLog, APassWithoutASignalIsDatedWhenItEnds)
{
    simSettings.signalHz = 0;
    bootPc();
    startLog();
    std::vector<std::uint64_t> endsNs;
    measurePasses(2, [&] { endsNs.push_back(pc->clockNs()); });
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][FLAGS], "no-signal");
        EXPECT_EQ(rows[i][START], rows[i][END]);
        const auto start = platform::parseUtcMilliseconds(rows[i][START]);
        ASSERT_TRUE(start);
        EXPECT_NEAR(static_cast<double>(*start - LOG_START_MS), endsNs[i] / 1e6, 1.0);
    }
}

// A machine that refuses the real-time section, as Linux may without the
// rights for it: the measurements run, and every line says so.
class RefusingPc : public platform::sim::SimulatedPc {
public:
    using SimulatedPc::SimulatedPc;
    bool lastSectionProtected() const override { return false; }
};

TEST_F(SimulatedLog, ARefusedRealTimeSectionIsFlagged)
{
    RefusingPc refusing(simSettings);
    platform::setBus(&refusing);
    startLog();
    measurePasses(2);
    for (const auto& row : logRows()) EXPECT_EQ(row[FLAGS], "not-realtime");
}

}  // namespace
