// LPTFREQ_LOG over the whole run: opened at start-up before the screen,
// written while measuring, and a write failure turning the exit status to 2.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "app/startup.h"
#include "log_test_support.h"

namespace {

using testing_support::fileLines;
using testing_support::LoggedCounterTest;

// A console that remembers whether the screen was taken over.
class WatchedConsole : public platform::ScriptedConsole {
public:
    int beginSession() override
    {
        began = true;
        return 0;
    }
    bool began = false;
};

class LoggedRun : public LoggedCounterTest {
protected:
    void SetUp() override
    {
        LoggedCounterTest::SetUp();
        platform::setConsole(&console);
    }
    void TearDown() override
    {
        unsetenv("LPTFREQ_LOG");
        LoggedCounterTest::TearDown();
    }

    // Measure (0.1 s gate) for `passes` passes, then End.
    int runCounter(int passes)
    {
        int polls = 0;
        console.onEmpty = [&, passes](platform::ScriptedConsole& keys) {
            switch (++polls) {
            case 1:  // the main menu: gate time down to 0.1 s, then Measure
                for (std::uint8_t scan : {80, 77, 80, 80, 80, 75, 80, 77}) keys.pressExtended(scan);
                break;
            default:
                if (polls == 2 + 2 * passes) {
                    keys.pressExtended(75);  // cursor left after the last reading
                    for (int i = 0; i < 7; ++i) keys.pressExtended(80);
                    keys.pressExtended(77);  // End
                } else {
                    keys.gap();
                }
            }
        };
        const char* argv[] = {"lptfreq", "10000000"};
        return app::runCounter(2, argv);
    }

    int runWithSmallFiles()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        return runCounter(12);
    }

    WatchedConsole console;
};

TEST_F(LoggedRun, WritesALinePerPassAndEndsNormally)
{
    setenv("LPTFREQ_LOG", logPath.c_str(), 1);
    EXPECT_EQ(runCounter(3), app::EXIT_NORMAL);
    const auto lines = fileLines(logPath);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("pass,gate_start_utc,", 0), 0u);
    for (int pass = 1; pass <= 3; ++pass) EXPECT_EQ(lines[pass].rfind(std::to_string(pass) + ",", 0), 0u);
}

TEST_F(LoggedRun, ABadPathEndsTheRunBeforeTheScreen)
{
    const auto path = logPath / "log.csv";  // under a file that does not exist
    setenv("LPTFREQ_LOG", path.c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runCounter(1), platform::EXIT_PLATFORM_ERROR);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("LPTFREQ_LOG: cannot open"), std::string::npos);
    EXPECT_FALSE(console.began);
}

TEST_F(LoggedRun, TheUsageLineComesBeforeTheLogIsOpened)
{
    setenv("LPTFREQ_LOG", logPath.c_str(), 1);
    const char* argv[] = {"lptfreq"};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(app::runCounter(1, argv), app::EXIT_USAGE);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(logPath));
}

// In a child process whose files may not grow past 1 KiB (and which ignores
// the signal for it, so writes fail with EFBIG): the header and a few lines
// fit, the measurement goes on, and the end says what happened.
TEST_F(LoggedRun, AFailedWriteStopsTheLogAndTheExitStatusSaysSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("LPTFREQ_LOG", logPath.c_str(), 1);
    EXPECT_EXIT(std::exit(runWithSmallFiles()), ::testing::ExitedWithCode(platform::EXIT_PLATFORM_ERROR),
        "lptfreq: the reading log \".*\"(\\.\\.\\. \\([0-9]+ bytes\\))? stopped after [1-9] lines: File too large");
    const auto lines = fileLines(logPath);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_LT(lines.size(), 13u);
}

}  // namespace
