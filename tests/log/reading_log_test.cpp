// The reading log's own work: the line it writes, the pass flags' boundaries, the
// header, and what happens when the file cannot be opened or written.
#include "log/reading_log.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "log/reading_log_columns.h"
#include "measure/pass_verdict.h"
#include "log_test_support.h"
#include "platform/text/quoted_value.h"
#include "platform/sim/simulated_pc.h"
#include "sample_records.h"

namespace {

using namespace readinglog;
using namespace measure;
using counter::MeasurementRecord;
using testing_support::complete;
using testing_support::failed;
using testing_support::fileLines;
using testing_support::LOG_START_MS;
using testing_support::scratchPath;

// All 22 columns in file order. The file tests compare the first line with it verbatim, and its
// length also sizes the small stream of the write failure test, so a column added here changes
// both.
constexpr const char* HEADER =
    "pass,gate_start_utc,gate_end_utc,range_index,gate_s,reference_periods,reference_ticks,correction,"
    "signal_periods,signal_ticks,classic_hz,fitted_hz,offset_hz,shown_hz,flags,run,reference_hz,board,"
    "fitted_uncertainty_hz,input,dead_time,reference_uncertainty_hz";

// The log is global state (readingLog), so each test starts with a bus in place and must leave no
// open log to the next one.
class ReadingLogFile : public ::testing::Test {
protected:
    void SetUp() override { platform::setBus(&pc); }
    void TearDown() override
    {
        // Closes what a failed ASSERT may have left open. A test that has already closed its log
        // loses nothing, since a further close just returns 0.
        closeReadingLog();
        // The global bus points into this fixture, so it is cleared before pc is destroyed.
        platform::setBus(nullptr);
    }
    platform::sim::SimulatedPc pc{platform::sim::SimSettings{}};
};

TEST(ReadingLogLine, HoldsEveryColumnInItsUnit)
{
    PassReading r;
    r.pass = 7;
    // LOG_START_MS is midnight UTC on 2026-01-01, so 1234 ms more must come out as 00:00:01.234Z,
    // milliseconds kept.
    r.gateStartMs = LOG_START_MS + 1234;
    r.gateEndMs = LOG_START_MS + 2275;
    r.rangeIndex = 2;
    r.gateSeconds = 1.0f;
    r.reference = complete(10206, 1245730, 40);
    r.signal = complete(1130, 1245712, 40);
    r.signal.classicHz = 4433619.5;
    // More digits than the line keeps: 15 significant ones are written, giving 4433619.01234568.
    r.signal.fittedHz = 4433619.0123456789;
    // A float written with nine significant digits, enough to read the same float back, hence
    // 0.999960005 and not 0.99996.
    r.correction = 0.99996f;
    r.offsetHz = -12.5f;
    r.shownHz = 4433607.0f;
    // Two flags share one column, parted by a space, so the comma count of the line does not
    // depend on how many are set.
    r.flags = FLAG_NO_REFERENCE | FLAG_NOT_REALTIME;
    r.run = "20260101T000000Z-4242";
    r.referenceHz = 10000000.0;
    r.board = "ports:0x378";
    r.signal.inputDivider = 4096;
    char line[512];
    formatLogLine(r, line, sizeof line);
    EXPECT_STREQ(line,
                 "7,2026-01-01T00:00:01.234Z,2026-01-01T00:00:02.275Z,2,1,10206,1245730,0.999960005,1130,1245712,"
                 "4433619.5,4433619.01234568,-12.5,4433607,no-reference not-realtime,20260101T000000Z-4242,10000000,"
                 "ports:0x378,0,div4096,calibration,0");
}

// In fit mode the shown value is the fitted reading's double, with its
// standard uncertainty in hertz (its own combined with the reference's) and
// the reference's part of it, which the passes of the run share.
TEST(ReadingLogLine, WritesTheFittedReadingInDoubleWithItsUncertainty)
{
    PassReading r;
    r.reference = complete(10206, 1245730, 40);
    r.reference.fitted = true;
    r.reference.fittedUncertainty = 3e-9;
    r.signal = complete(1130, 1245712, 40);
    r.signal.fittedHz = 4433619.0123456789;
    r.signal.fitted = true;
    // The two relative uncertainties combine as the root of the sum of squares: 3e-9 and 4e-9 give
    // 5e-9, which is 0.0222 Hz here. A plain sum, 7e-9, would give 0.0310 and fail.
    r.signal.fittedUncertainty = 4e-9;
    // A float near 4.4 million has steps of 0.5 Hz and would turn this into 4433619, so the
    // decimals in the line prove that the value stayed a double.
    r.shownHz = 4433619.0123456789;
    r.shownFitted = true;
    r.signal.inputDivider = 64;
    // With a joint gate the dead_time column says none and the reference's share gets its own
    // column. Without it the share is written as 0, while the total stays 0.0222.
    r.jointGate = true;
    char line[512];
    formatLogLine(r, line, sizeof line);
    const std::string text = line;
    // The double comma ties the match to shown_hz: fitted_hz holds the same digits, but the offset
    // follows it.
    EXPECT_NE(text.find(",4433619.01234568,,"), std::string::npos) << text;  // shown_hz, then no flags
    // 5e-9 of 4433619 Hz, the input, no dead time, 3e-9 of 4433619 Hz shared
    EXPECT_TRUE(text.ends_with(",0.0222,div64,none,0.0133")) << text;
    r.jointGate = false;  // a calibration pass's reference is its own
    formatLogLine(r, line, sizeof line);
    EXPECT_TRUE(std::string(line).ends_with(",0.0222,div64,calibration,0")) << line;
}

// The reference argument as the user may give it: every digit it has, and
// no exponent, so that a script can compare it as text too.
TEST(ReadingLogLine, WritesTheReferenceInShortestPlainDigits)
{
    struct Case {
        double hz;
        const char* written;
    };
    // The values cover a whole number, a fraction, one with no exact binary form, a negative one,
    // and one so large that the usual general format would switch to an exponent.
    for (const Case& c : {Case{10000000.0, "10000000"}, Case{4433619.5, "4433619.5"}, Case{0.1, "0.1"},
                          Case{-2.5e6, "-2500000"}, Case{1e21, "1000000000000000000000"}}) {
        SCOPED_TRACE(c.written);
        PassReading r;
        r.referenceHz = c.hz;
        r.run = "R";
        r.board = "sim";
        char line[512];
        formatLogLine(r, line, sizeof line);
        // Run and board enclose the reference, so the whole column is compared and not just its
        // last digits. The input column is empty because no divider was set.
        EXPECT_TRUE(std::string(line).ends_with(std::string(",R,") + c.written + ",sim,0,,calibration,0")) << line;
    }
}

TEST(ReadingLogLine, IsCutAtTheBufferNotPastIt)
{
    PassReading r;
    // Every flag bit set, so the line is far longer than the space given.
    r.flags = ~0u;
    char line[40];
    std::memset(line, 'x', sizeof line);
    // The size passed is smaller than the array: 29 characters and the terminator fill indices 0
    // to 29, and the x at index 30 shows that nothing was written beyond.
    formatLogLine(r, line, 30);
    EXPECT_EQ(std::strlen(line), 29u);
    EXPECT_EQ(line[30], 'x');
    // Room for 11 characters: no-signal takes 9, and the 2 left cannot hold a space and another
    // word.
    char flags[12];
    formatFlags(~0u, flags, sizeof flags);
    EXPECT_STREQ(flags, "no-signal");  // the next word does not fit, so it is left out whole
}

struct BoundaryCase {
    const char* name;
    MeasurementRecord signal;
    unsigned flags;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const BoundaryCase& c, std::ostream* out) { *out << c.name; }

// Lengthens the gate on the machine's clock while the timer's ticks stay, as when a wrap is
// missed. One cycle is 65536 ticks or about 54.9 ms, so 54.9 ms extra looks like a lost wrap,
// while 13.7 ms, a quarter, does not. The record is a copy, so the caller's is untouched.
MeasurementRecord withClockLonger(MeasurementRecord record, std::uint64_t ns)
{
    record.stopNs += ns;
    return record;
}

class FlagBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(FlagBoundaries, SeparateSoundFromFlagged)
{
    // A sound reference and a granted real-time section, so that a flag can only come from the
    // signal's record.
    const MeasurementRecord reference = complete(10206, 1245730, 40);
    EXPECT_EQ(passFlags(GetParam().signal, reference, true), GetParam().flags);
}

// A timer cycle (65536 ticks) is 54.9 ms; a period of the counting loop
// costs at least eight port accesses.
INSTANTIATE_TEST_SUITE_P(
    Table, FlagBoundaries,
    ::testing::Values(
        BoundaryCase{"sound", complete(1130, 1245712, 40), 0},
        BoundaryCase{"clock_1000_ppm_off_20_s", withClockLonger(complete(90000, 23863400, 40), 20'000'000),
                     0},
        BoundaryCase{"a_quarter_cycle_short", withClockLonger(complete(1130, 1245712, 40), 13'700'000), 0},
        BoundaryCase{"one_cycle_short", withClockLonger(complete(1130, 1245712, 40), 54'900'000), FLAG_UNDER_RANGE},
        BoundaryCase{"eight_accesses_a_period", complete(1130, 1245712, 5), 0},
        BoundaryCase{"seven_accesses_a_period", complete(1130, 1245712, 4), FLAG_OVER_RANGE},
        BoundaryCase{"no_signal", failed(counter::END_NO_SIGNAL), FLAG_NO_SIGNAL},
        BoundaryCase{"stopped", failed(counter::END_STOPPED), FLAG_STOPPED},
        BoundaryCase{"timer_dead", failed(counter::END_TIMER_DEAD), FLAG_NO_TIMER}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadingFlags, ComeFromTheReferenceAndTheSectionsToo)
{
    const MeasurementRecord sound = complete(1130, 1245712, 40);
    // The same end means something else in the reference's record: no-reference, not no-signal. A
    // dead timer there sets both no-reference and no-timer.
    EXPECT_EQ(passFlags(sound, failed(counter::END_NO_SIGNAL), true), FLAG_NO_REFERENCE);
    EXPECT_EQ(passFlags(sound, failed(counter::END_TIMER_DEAD), true), FLAG_NO_REFERENCE | FLAG_NO_TIMER);
    EXPECT_EQ(passFlags(sound, sound, false), FLAG_NOT_REALTIME);
}

TEST_F(ReadingLogFile, WritesTheHeaderOnlyIntoANewOrEmptyFile)
{
    const auto path = scratchPath(".csv");
    ASSERT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 0);
    ASSERT_EQ(closeReadingLog(), 0);
    ASSERT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 0);  // empty? no: the header is there
    ASSERT_EQ(closeReadingLog(), 0);
    EXPECT_EQ(fileLines(path), std::vector<std::string>{HEADER});

    // Opening the stream truncates the file, and the temporary closes it at the end of the
    // statement, before the log opens it again.
    std::ofstream(path) << "";  // emptied
    ASSERT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 0);
    ASSERT_EQ(closeReadingLog(), 0);
    EXPECT_EQ(fileLines(path), std::vector<std::string>{HEADER});
    std::filesystem::remove(path);
}

TEST_F(ReadingLogFile, IsOffWithoutAPath)
{
    // The cast gives both list elements one type, without which the loop's list could not be
    // deduced.
    for (const char* path : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(openReadingLog(path, platform::bus().clockNs()), 0);
        EXPECT_EQ(readingLog.file, nullptr);
        ui::logPass(1, 1000.0f, true);  // nothing to write to, nothing happens
        EXPECT_EQ(readingLog.linesWritten, 0u);
        EXPECT_EQ(closeReadingLog(), 0);
    }
}

TEST_F(ReadingLogFile, ABadPathIsAStartUpError)
{
    // The parent directory does not exist, so the file cannot be created.
    const auto path = scratchPath(".missing") / "log.csv";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lptfreq: LPTFREQ_LOG: cannot open " + platform::quotedValue(path.string()) + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ReadingLogFile, AFullDeviceFailsAtTheHeader)
{
    ::testing::internal::CaptureStderr();
    // On Linux this device opens normally and fails on writing, so the error shows at start-up
    // only if the header is really pushed out before openReadingLog returns.
    EXPECT_EQ(openReadingLog("/dev/full", platform::bus().clockNs()), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lptfreq: LPTFREQ_LOG: cannot write \"/dev/full\": No space left on device\n");
    EXPECT_EQ(readingLog.file, nullptr);
}

// A stream that takes the header and three lines, then fails like a full disk.
TEST_F(ReadingLogFile, StopsWhenWritingFailsAndSaysSoAtTheEnd)
{
    // Space for the header and 300 bytes of lines, far less than ten passes need.
    char buffer[strlen(HEADER) + 3 * 100];
    std::FILE* small = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(small, nullptr);
    // The log is handed an open stream here; the name serves the closing message, and no such file
    // is created.
    ASSERT_TRUE(beginReadingLog(small, "small.csv", LOG_START_MS, platform::bus().clockNs()));
    // The loop goes on after the failure, so the later calls also show that logging to a stopped
    // log does nothing.
    for (std::uint32_t pass = 1; pass <= 10; ++pass) ui::logPass(pass, 4433619.0f, true);
    EXPECT_EQ(readingLog.file, nullptr);
    // Bounds rather than an exact count, because it depends on the length of the lines.
    EXPECT_GE(readingLog.linesWritten, 1u);
    EXPECT_LT(readingLog.linesWritten, 10u);
    // Count and reason are copied first, because closing reports the failure and then forgets it.
    const std::string written = std::to_string(readingLog.linesWritten);
    const std::string reason = readingLog.stopReason;
    EXPECT_FALSE(reason.empty());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(closeReadingLog(), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lptfreq: the reading log \"small.csv\" stopped after " + written + " lines: " + reason + "\n");
    EXPECT_EQ(closeReadingLog(), 0);  // said once
}

}  // namespace
