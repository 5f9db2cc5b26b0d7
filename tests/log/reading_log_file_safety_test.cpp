// The reading log's file as a reader of it sees it when writing goes wrong:
// a disk that fills in the middle of a line must not leave half a line
// behind (lptfreq-stats would refuse the whole log), and the descriptor is
// not handed on to programs started later.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "log/reading_log.h"
#include "log/reading_log_columns.h"
#include "log_test_support.h"
#include "platform/sim/simulated_pc.h"

namespace {

using namespace readinglog;
using testing_support::fileLines;
using testing_support::scratchPath;

class ReadingLogFileSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setBus(&pc);
        path = scratchPath(".csv");
    }
    void TearDown() override
    {
        closeReadingLog();
        platform::setBus(nullptr);
        std::filesystem::remove(path);
    }

    std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    platform::sim::SimulatedPc pc{platform::sim::SimSettings{}};
    std::filesystem::path path;
};

// The file size limit makes the kernel take the first part of a write and
// refuse the rest, just as a disk that fills in the middle of a line does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        ok_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

TEST_F(ReadingLogFileSafety, AShortWriteLeavesOnlyWholeLines)
{
    ASSERT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 0);
    ui::logPass(1, 4433619.0f, true);
    ASSERT_EQ(readingLog.linesWritten, 1u);
    const std::uintmax_t whole = std::filesystem::file_size(path);
    {
        const FileSizeLimit limit(whole + 10);  // room for the start of one more line only
        ASSERT_TRUE(limit.ok());
        ui::logPass(2, 4433619.0f, true);
        ui::logPass(3, 4433619.0f, true);
    }
    EXPECT_EQ(readingLog.file, nullptr);
    EXPECT_EQ(readingLog.linesWritten, 1u);
    EXPECT_FALSE(readingLog.stopReason.empty());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(closeReadingLog(), 2);
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::filesystem::file_size(path), whole);
    const std::string text = contents();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(fileLines(path).size(), 2u);  // the header and the first pass
}

// A file system that reports a late write error only when the file is
// closed (NFS, a quota): the run does not end as if all were written.
TEST_F(ReadingLogFileSafety, AnErrorOnClosingIsReported)
{
    cookie_io_functions_t failingClose{};
    failingClose.write = [](void*, const char*, std::size_t size) -> ssize_t { return static_cast<ssize_t>(size); };
    failingClose.close = [](void*) {
        errno = EIO;
        return -1;
    };
    std::FILE* file = fopencookie(nullptr, "a", failingClose);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(beginReadingLog(file, "late.csv", 0, platform::bus().clockNs()));
    ui::logPass(1, 4433619.0f, true);
    ASSERT_EQ(readingLog.linesWritten, 1u);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(closeReadingLog(), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lptfreq: the reading log \"late.csv\" stopped after 1 lines: closing it failed: Input/output error\n");
}

// A log that a crash of the machine cut in the middle of a line: the next
// run's first line starts on a line of its own, whole, under the header
// again (the header before the cut may not be this one).
TEST_F(ReadingLogFileSafety, ALogCutMidLineGetsItsLineEnded)
{
    std::ofstream(path, std::ios::binary) << "pass,broken header\n1,2026-01-01T00:0";
    ASSERT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 0);
    ui::logPass(1, 4433619.0f, true);
    EXPECT_EQ(closeReadingLog(), 0);
    const auto lines = fileLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "1,2026-01-01T00:0");
    EXPECT_EQ(lines[2].rfind("pass,gate_start_utc,", 0), 0u);
    EXPECT_EQ(std::count(lines[3].begin(), lines[3].end(), ','), std::ssize(readinglog::READING_LOG_COLUMNS) - 1);
    EXPECT_EQ(contents().back(), '\n');
}

// Appending to a log: under its own header when the last line has these
// columns, under the header again when it has others (an older version's).
TEST_F(ReadingLogFileSafety, AnOlderLogGetsTheHeaderAgain)
{
    const std::string olderHeader = "pass,gate_start_utc,flags";
    const std::string olderLine = "1,2026-01-01T00:00:00.000Z,";
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older log" : "a log of these columns");
        std::filesystem::remove(path);
        if (older) std::ofstream(path, std::ios::binary) << olderHeader << "\n" << olderLine << "\n";
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 0);
            ui::logPass(1, 4433619.0f, true);
            EXPECT_EQ(closeReadingLog(), 0);
        }
        const auto lines = fileLines(path);
        const std::size_t before = older ? 2 : 0;
        ASSERT_EQ(lines.size(), before + 3);
        if (older) {
            EXPECT_EQ(lines[1], olderLine);
        }
        EXPECT_EQ(lines[before].rfind("pass,gate_start_utc,gate_end_utc,", 0), 0u);
        for (std::size_t i = before + 1; i < lines.size(); ++i)
            EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), std::ssize(readinglog::READING_LOG_COLUMNS) - 1);
    }
}

// A FIFO that no process reads: refused at once instead of blocking the
// start until a reader comes.
TEST_F(ReadingLogFileSafety, AFifoWithoutAReaderIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 2);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(": a FIFO that no process reads\n"), std::string::npos) << said;
}

// A log its writer may not read, already cut in the middle of a line: the
// first new line starts on a line of its own, under the header again, as in
// a log that can be read (after an empty line, were the log whole), not
// glued to the cut one.
TEST_F(ReadingLogFileSafety, AnUnreadableLogStartsItsFirstLineOnItsOwn)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make a file its writer cannot read";
    std::ofstream(path, std::ios::binary) << "pass,broken header\n1,2026-01-01T00:0";
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            if (openReadingLog(path.c_str(), platform::bus().clockNs()) != 0) _exit(4);
            ui::logPass(1, 4433619.0f, true);
            _exit(closeReadingLog());
        },
        ::testing::ExitedWithCode(0), "");
    const auto lines = fileLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "1,2026-01-01T00:0");
    EXPECT_EQ(lines[2].rfind("pass,gate_start_utc,", 0), 0u);
    EXPECT_EQ(std::count(lines[3].begin(), lines[3].end(), ','), std::ssize(readinglog::READING_LOG_COLUMNS) - 1);
}

TEST_F(ReadingLogFileSafety, TheDescriptorClosesOnExec)
{
    ASSERT_EQ(openReadingLog(path.c_str(), platform::bus().clockNs()), 0);
    ASSERT_NE(readingLog.file, nullptr);
    const int flags = fcntl(fileno(readingLog.file), F_GETFD);
    ASSERT_GE(flags, 0);
    EXPECT_NE(flags & FD_CLOEXEC, 0);
}

}  // namespace
