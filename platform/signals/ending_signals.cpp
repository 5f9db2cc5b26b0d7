/*
 * Adds the ending signals to a set the caller has already initialised; signals already in it stay.
 */
#include "platform/signals/ending_signals.h"

#include "platform/signals/log_reopen_request.h"

namespace platform {

namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT,  SIGQUIT,   SIGTERM, SIGHUP, SIGUSR1, SIGUSR2,  SIGALRM,
                                  SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT};

}  // namespace

void addEndingSignals(sigset_t& set, bool withBrokenPipe)
{
    for (int signal : ENDING_SIGNALS)
        if (signal != LOG_REOPEN_SIGNAL || !logReopenSignalTaken()) sigaddset(&set, signal);
    if (withBrokenPipe) sigaddset(&set, SIGPIPE);
    // The real-time signals end the process by default too.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
}

}  // namespace platform
