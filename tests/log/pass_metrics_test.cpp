// The metrics file on disk: replaced whole, never through a link, a bad name
// refused, a failed write said once, and updated after every pass of the
// measurement screen as of the stream.
#include "log/pass_metrics.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "log/atomic_file.h"
#include "log/run_label.h"
#include "log_test_support.h"
#include "measure/pass_verdict.h"
#include "platform/pc_hardware.h"
#include "platform/text/quoted_value.h"

namespace {

namespace fs = std::filesystem;
using namespace readinglog;
using testing_support::scratchPath;

// Opens the path afresh on each call and so sees whichever file has the name now. A file that
// cannot be opened reads as an empty string.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads through a descriptor that is already open, so it sees that file even after its name has
// gone to another. The offset is the length read so far: 300 bytes come as 256, then 44, then 0
// ends the loop. A read error ends it too and looks like the end of the text.
std::string readAll(int fd)
{
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// A folder of the test's own.
fs::path scratchFolder()
{
    const fs::path folder = scratchPath(".d");
    fs::remove_all(folder);
    fs::create_directory(folder);
    return folder;
}

// A reader that had the old file open keeps the old text whole; one that
// opens the path afterwards has the new text whole; nothing is left beside.
TEST(ReplaceFile, SwapsTheWholeFileAtOnce)
{
    const fs::path folder = scratchFolder();
    const fs::path path = folder / "lptfreq.prom";
    // replaceFile returns the error text, or nothing when it worked, so ASSERT_FALSE means success
    // here.
    ASSERT_FALSE(replaceFile(path, "old 1\n"));
    const int reader = open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_FALSE(replaceFile(path, "new 2\n"));
    // Writing into the existing file would show the new text here; a rename only moves the name
    // and leaves the opened file alone.
    EXPECT_EQ(readAll(reader), "old 1\n");
    close(reader);
    EXPECT_EQ(fileText(path), "new 2\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

// The temporary name does not end in .prom, so the collector never reads a
// file that is still being written.
TEST(ReplaceFile, WritesFirstToANameTheCollectorSkips)
{
    const std::string temporary = temporaryPath("/var/lib/prometheus/node-exporter/lptfreq.prom", 4242);
    // The same folder matters because a rename cannot cross file systems.
    EXPECT_EQ(fs::path(temporary).parent_path(), "/var/lib/prometheus/node-exporter");
    EXPECT_FALSE(temporary.ends_with(".prom")) << temporary;
}

// A link planted at the temporary name is not followed: the file it points
// to stays as it was.
TEST(ReplaceFile, NeverWritesThroughALink)
{
    const fs::path folder = scratchFolder();
    const fs::path path = folder / "lptfreq.prom";
    const fs::path victim = folder / "victim";
    std::ofstream(victim) << "keep";
    // The link must sit at the very name replaceFile will use, made from the path and this
    // process's id; at any other name the link would never be met and the test would prove
    // nothing.
    fs::create_symlink(victim, temporaryPath(path, static_cast<long>(getpid())));
    ASSERT_FALSE(replaceFile(path, "metrics\n"));
    EXPECT_EQ(fileText(victim), "keep");
    EXPECT_EQ(fileText(path), "metrics\n");
    fs::remove_all(folder);
}

TEST(ReplaceFile, AFailureLeavesTheFileAsItWasAndNothingBeside)
{
    const fs::path folder = scratchFolder();
    const fs::path missing = folder / "missing" / "lptfreq.prom";
    const auto noFolder = replaceFile(missing, "x\n");
    ASSERT_TRUE(noFolder);
    // The message is the step that failed followed by the system's reason.
    EXPECT_EQ(*noFolder, "creating the temporary file: No such file or directory");
    // A folder in the file's place: the rename fails, the temporary file goes.
    const fs::path taken = folder / "taken.prom";
    fs::create_directory(taken);
    std::ofstream(taken / "inside") << "";
    const auto renamed = replaceFile(taken, "x\n");
    ASSERT_TRUE(renamed);
    EXPECT_TRUE(renamed->starts_with("renaming the temporary file over it: ")) << *renamed;
    EXPECT_TRUE(fs::is_directory(taken));
    // The one entry is taken.prom: the missing folder was not created and no temporary file stayed
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

// taken says whether the path is accepted; the name becomes part of the test's name.
struct PathCase {
    const char* name;
    const char* path;
    bool taken;
};

class MetricsPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(MetricsPath, MustEndInTheCollectorsExtension)
{
    const PathCase& c = GetParam();
    const auto error = checkMetricsPath(c.path);
    // checkMetricsPath returns nothing for an accepted path, so this checks both directions.
    EXPECT_EQ(!error, c.taken);
    if (error) {
        EXPECT_EQ(*error, "LPTFREQ_METRICS: bad value " + platform::quotedValue(c.path) +
                              " (a file whose name ends in .prom, as the node exporter's textfile collector reads)");
    }
}

// The empty path is accepted because it means no metrics file. A bare .prom is refused although it
// ends in the extension, a trailing slash leaves no file name, and the comparison minds capitals.
INSTANTIATE_TEST_SUITE_P(Table, MetricsPath,
                         ::testing::Values(PathCase{"Off", "", true},
                                           PathCase{"InTheCollectorsFolder", "/var/lib/prometheus/node-exporter/lptfreq.prom", true},
                                           PathCase{"Relative", "lptfreq.prom", true},
                                           PathCase{"OtherExtension", "/tmp/lptfreq.txt", false},
                                           PathCase{"ExtensionInTheMiddle", "/tmp/lptfreq.prom.old", false},
                                           PathCase{"OnlyTheExtension", "/tmp/.prom", false},
                                           PathCase{"AFolder", "/tmp/metrics.prom/", false},
                                           PathCase{"CapitalExtension", "/tmp/lptfreq.PROM", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The run label and the open metrics file are state of the program, not of the fixture, so each
// test sets the label before opening and closes at the end.
class PassMetricsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = scratchFolder();
        path_ = folder_ / "lptfreq.prom";
        runLabel = RunLabel{"20260101T000000Z-4242", 10e6, "sim"};
    }
    void TearDown() override
    {
        // Also runs after tests that never opened the file or have already closed it, so
        // closePassMetrics must accept a call with nothing open.
        closePassMetrics();
        fs::remove_all(folder_);
    }
    // Sets only the fields these tests look at. 1000.5 is exact in binary, so it reappears in the
    // file digit for digit.
    static PassReading pass(std::uint32_t number, unsigned flags)
    {
        PassReading reading;
        reading.pass = number;
        reading.shownHz = 1000.5;
        reading.flags = flags;
        reading.gateEndMs = testing_support::LOG_START_MS;
        return reading;
    }
    fs::path folder_;
    fs::path path_;
};

TEST_F(PassMetricsFile, StartsWithTheCountersAndCountsEveryPass)
{
    ASSERT_EQ(openPassMetrics(path_), 0);
    EXPECT_TRUE(passMetricsOn());
    // Opening already writes the file: the counters stand at 0 before any pass, and no frequency
    // is given yet.
    EXPECT_NE(fileText(path_).find("lptfreq_passes_total{board=\"sim\",run=\"20260101T000000Z-4242\",flag=\"none\"} 0\n"),
              std::string::npos);
    EXPECT_EQ(fileText(path_).find("lptfreq_frequency_hertz"), std::string::npos);
    updatePassMetrics(pass(1, 0));
    // The second pass replaces the first in the gauges but adds to the counters, so afterwards
    // none and no-signal both stand at 1.
    updatePassMetrics(pass(2, measure::FLAG_NO_SIGNAL));
    const std::string text = fileText(path_);
    EXPECT_NE(text.find("lptfreq_frequency_hertz{board=\"sim\",run=\"20260101T000000Z-4242\"} 1000.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("flag=\"none\"} 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("lptfreq_pass_flag{board=\"sim\",run=\"20260101T000000Z-4242\",flag=\"no-signal\"} 1\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("lptfreq_passes_total{board=\"sim\",run=\"20260101T000000Z-4242\",flag=\"no-signal\"} 1\n"),
              std::string::npos) << text;
}

TEST_F(PassMetricsFile, IsOffWithoutAPath)
{
    ASSERT_EQ(openPassMetrics(""), 0);
    EXPECT_FALSE(passMetricsOn());
    // With metrics off this must do nothing, so callers need not ask passMetricsOn first.
    updatePassMetrics(pass(1, 0));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 0);
}

TEST_F(PassMetricsFile, AFileThatCannotBeWrittenAtTheStartIsAStartUpError)
{
    const fs::path missing = folder_ / "missing" / "lptfreq.prom";
    ::testing::internal::CaptureStderr();
    // The second argument is the name of the setting that the message blames; 2 is the status for
    // a failed start.
    EXPECT_EQ(openPassMetrics(missing, "--metrics"), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lptfreq: --metrics: cannot write " + platform::quotedValue(missing.string()) +
                  ": creating the temporary file: No such file or directory\n");
    // A failed opening leaves the metrics off, not half open.
    EXPECT_FALSE(passMetricsOn());
}

// A folder that goes away during the run: said once when writing fails,
// once when it works again; the passes are counted all the while.
TEST_F(PassMetricsFile, SaysAFailedWriteOnceAndWhenItWorksAgain)
{
    ASSERT_EQ(openPassMetrics(path_), 0);
    // With the folder gone, the temporary file can no longer be created, so the next updates fail
    // at their first step.
    fs::remove_all(folder_);
    ::testing::internal::CaptureStderr();
    updatePassMetrics(pass(1, 0));
    updatePassMetrics(pass(2, 0));
    const std::string failing = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(failing, "lptfreq: the metrics file " + platform::quotedValue(path_.string()) +
                           " cannot be written (the readings go on): creating the temporary file: No such file or directory\n");
    fs::create_directory(folder_);
    ::testing::internal::CaptureStderr();
    updatePassMetrics(pass(3, 0));
    updatePassMetrics(pass(4, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lptfreq: the metrics file " + platform::quotedValue(path_.string()) + " is written again\n");
    // Passes 1 and 2 were counted although their writes failed: the file says 4, not 2, once it
    // can be written again.
    EXPECT_NE(fileText(path_).find("flag=\"none\"} 4\n"), std::string::npos) << fileText(path_);
}

// Under the measurement screen nothing is said while the terminal is the
// screen's: the failed writes are told once the run is over.
TEST_F(PassMetricsFile, HeldMessagesAreSaidAtTheEnd)
{
    ASSERT_EQ(openPassMetrics(path_), 0);
    // From here until closePassMetrics, failures are tallied instead of printed.
    holdPassMetricsMessages();
    fs::remove_all(folder_);
    ::testing::internal::CaptureStderr();
    updatePassMetrics(pass(1, 0));
    updatePassMetrics(pass(2, 0));
    fs::create_directory(folder_);
    // This write works, yet the two failures before it are still told at the end; a recovery does
    // not clear the tally.
    updatePassMetrics(pass(3, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    // Closing prints one line for the whole run: how many passes could not be written and the
    // reason of the first.
    closePassMetrics();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lptfreq: the metrics file " + platform::quotedValue(path_.string()) +
                  " could not be written at 2 passes (the first time: creating the temporary file: No such file or "
                  "directory)\n");
}

// The measurement screen's passes update the file as the stream's do, with
// or without the reading log.
class ScreenMetrics : public testing_support::LoggedCounterTest {
protected:
    // The metrics are closed before their file is removed, and the base class takes down its own
    // part last.
    void TearDown() override
    {
        closePassMetrics();
        fs::remove(metricsPath);
        LoggedCounterTest::TearDown();
    }
    // scratchPath needs the running test's name; googletest has set it by the time it constructs
    // the fixture.
    fs::path metricsPath = scratchPath(".prom");
};

TEST_F(ScreenMetrics, AreUpdatedAfterEveryPassOfTheMeasurementScreen)
{
    // The empty path names no file, so the updates below cannot depend on a reading log being
    // written.
    readinglog::openReadingLog("", platform::bus().clockNs());
    // Must come before openPassMetrics, which writes the labels into the file at once.
    labelRun("sim", counter::state.expectedReferenceHz * platform::pc::REFERENCE_DIVIDER, counter::state.lptBase);
    ASSERT_EQ(openPassMetrics(metricsPath), 0);
    int passes = 0;
    std::string afterFirst;
    measurePasses(3, [&] {
        // The file is replaced at each pass, so the text after the first reading has to be copied
        // here. It shows a count of 1 while the measurement still runs, which an update made only
        // at the end would not.
        if (++passes == 1) afterFirst = fileText(metricsPath);
    });
    EXPECT_NE(afterFirst.find("flag=\"none\"} 1\n"), std::string::npos) << afterFirst;
    const std::string text = fileText(metricsPath);
    // The run's name is read back from runLabel, because labelRun was not given one.
    EXPECT_NE(text.find("lptfreq_pass{board=\"sim\",run=\"" + runLabel.run + "\"} 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("flag=\"none\"} 3\n"), std::string::npos) << text;
}

}  // namespace
