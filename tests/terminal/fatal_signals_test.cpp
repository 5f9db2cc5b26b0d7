#include "platform/terminal/fatal_restore.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/signals/exit_safety.h"

namespace {

void reportHardwareSafe()
{
    constexpr char MARK[] = "[hardware safe]";
    if (write(STDERR_FILENO, MARK, sizeof MARK - 1) < 0) {
        // The test then fails on the missing mark.
    }
}

// In the death test's child: the terminal "restored" to standard error, so
// that what the handler writes can be matched there, and standard input
// away from the terminal the tests run in, which the handler would
// otherwise set to the made-up modes.
void redirectTerminal()
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
}

// No core file of the tests' own faults in the working folder.
void noCoreFile()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

[[noreturn]] void dieOf(int signal)
{
    noCoreFile();
    redirectTerminal();
    platform::setHardwareSafetyAction(reportHardwareSafe);
    // Padding markers, as terminfo gives them (vt100's sgr0 is "\E[m\017$<2>"),
    // are delays for tputs and never reach the terminal.
    const char* sequences[] = {"[leave$<2> screen]", nullptr, "[cursor$<5.5*/> on]$<"};
    platform::terminal::prepareFatalRestore(termios{}, STDIN_FILENO, sequences, 3);
    platform::installFatalSignalHandlers();
    raise(signal);
    _exit(0);  // not reached when the handler ends the process
}

// The death test's child is a fork: whatever this process still holds in
// its standard output buffer would be written by the child too, into what
// the test reads as the handler's output.
void flushBeforeTheFork() { std::fflush(stdout); }

struct Fault {
    const char* name;
    int signal;
};

class FatalSignal : public ::testing::TestWithParam<Fault> {};

// After the terminal the process ends killed by the signal itself, as
// without the handler (a shell then shows 128 + n), not by exit(128 + n).
TEST_P(FatalSignal, SafeHardwareTerminalAndKilledByTheSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int signal = GetParam().signal;
    flushBeforeTheFork();
    EXPECT_EXIT(dieOf(signal), ::testing::KilledBySignal(signal),
                "\\[hardware safe\\]\\[leave screen\\]\\[cursor on\\]\\$<");
}

INSTANTIATE_TEST_SUITE_P(Table, FatalSignal,
                         ::testing::Values(Fault{"Segv", SIGSEGV}, Fault{"Bus", SIGBUS}, Fault{"Fpe", SIGFPE},
                                           Fault{"Ill", SIGILL}, Fault{"Trap", SIGTRAP}, Fault{"Sys", SIGSYS},
                                           Fault{"Abrt", SIGABRT}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the terminal is given back, a fault leaves it alone.
TEST(FatalSignal, WritesNothingToTheTerminalAfterItIsForgotten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    flushBeforeTheFork();
    EXPECT_EXIT(
        {
            noCoreFile();
            redirectTerminal();
            const char* sequences[] = {"[leave screen]"};
            platform::terminal::prepareFatalRestore(termios{}, STDIN_FILENO, sequences, 1);
            platform::terminal::forgetFatalRestore();
            platform::installFatalSignalHandlers();
            raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "^$");
}

// Deep enough to use up any stack; the volatile frame keeps every call, and
// the depth never reached keeps the compiler from calling it endless.
volatile int unreachedDepth = -1;

int recurseForever(int depth)
{
    if (depth == unreachedDepth) return 0;
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return recurseForever(depth + 1) + frame[0];
}

// A stack overflow leaves no room on the stack for the handler: it runs on
// the alternate stack and still gives the terminal back.
TEST(FatalSignal, RestoresTheTerminalAfterAStackOverflow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    flushBeforeTheFork();
    EXPECT_EXIT(
        {
            noCoreFile();
            redirectTerminal();
            const char* sequences[] = {"[leave screen]"};
            platform::terminal::prepareFatalRestore(termios{}, STDIN_FILENO, sequences, 1);
            platform::installFatalSignalHandlers();
            std::_Exit(recurseForever(0));
        },
        ::testing::KilledBySignal(SIGSEGV), "\\[leave screen\\]");
}

}  // namespace
