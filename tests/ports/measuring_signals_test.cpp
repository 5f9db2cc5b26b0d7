// While it measures, the measuring thread takes the ending signals itself;
// every one it lets through must reach its noting handler, never the default
// action, which would end the process mid-gate with the timer's bits on.
#include "platform/ports/measuring_signals.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/signals/ending_signals.h"
#include "platform/signals/noted_ending_signal.h"

namespace {

TEST(MeasuringSignals, EverySignalLetThroughHasTheNotingHandler)
{
    sigset_t ending;
    sigemptyset(&ending);
    platform::addEndingSignals(ending, false);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);  // as every thread of the program has them

    platform::ports::MeasuringSignals signals;
    signals.take();
    sigset_t during;
    pthread_sigmask(SIG_BLOCK, nullptr, &during);
    int letThrough = 0;
    for (int signal = 1; signal < _NSIG; ++signal) {
        if (sigismember(&ending, signal) != 1 || sigismember(&during, signal) == 1) continue;
        ++letThrough;
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        EXPECT_NE(action.sa_handler, SIG_DFL) << "signal " << signal << " would end the process unhandled";
    }
    EXPECT_EQ(sigismember(&during, SIGINT), 0);
    EXPECT_EQ(sigismember(&during, SIGRTMAX), 0) << "SIGRTMAX stays blocked only if it has no handler";
    signals.giveBack();

    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    EXPECT_GT(letThrough, 0);
}

// Once a signal is noted the measuring thread takes none again: the one it
// sends on stays pending for the session's thread, where the next gate would
// otherwise take it and lose it (the stream then ran on, every gate ending
// at its first poll). In a child: the note stays for the process's life.
TEST(MeasuringSignals, TakesNoSignalOnceOneIsNotedAndTheOneSentOnWaits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            sigset_t ending;
            sigemptyset(&ending);
            platform::addEndingSignals(ending, false);
            pthread_sigmask(SIG_BLOCK, &ending, nullptr);
            platform::ports::MeasuringSignals signals;
            signals.take();  // a gate
            raise(SIGTERM);  // noted by the thread's own handler
            raise(SIGINT);   // the first one is kept
            signals.giveBack();  // sends SIGTERM on, blocked here now
            signals.take();      // the next gate
            sigset_t during;
            pthread_sigmask(SIG_BLOCK, nullptr, &during);
            const bool stillBlocked = sigismember(&during, SIGTERM) == 1 && sigismember(&during, SIGINT) == 1;
            signals.giveBack();
            sigset_t pending;
            sigpending(&pending);
            const bool waits = sigismember(&pending, SIGTERM) == 1 && sigismember(&pending, SIGINT) == 0;
            std::_Exit(stillBlocked && waits && platform::notedEndingSignal() == SIGTERM ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
