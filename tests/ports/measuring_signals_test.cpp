// While it measures, the measuring thread takes the ending signals itself;
// every one it lets through must reach its noting handler, never the default
// action, which would end the process mid-gate with the timer's bits on.
#include "platform/ports/measuring_signals.h"

#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include "platform/ending_signals.h"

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

}  // namespace
