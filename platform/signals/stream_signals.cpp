/*
 * Turns blocked signals into plain calls on one detached thread: sigwait hands it each signal,
 * which stops the process, notes a log reopen or ends the stream. holdStreamSignals goes first, so
 * that signals arriving during start-up stay pending until the watcher exists. endStream takes
 * streamLineLock, so the exit normally falls between lines.
 */
#include "platform/signals/stream_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/signals/ending_signals.h"
#include "platform/signals/exit_safety.h"
#include "platform/signals/fatal_signals.h"
#include "platform/signals/job_stop.h"
#include "platform/signals/log_reopen_request.h"

namespace platform {

namespace {

constexpr auto STALLED_WRITE_PATIENCE = std::chrono::seconds(2);

sigset_t watchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    addEndingSignals(set, false);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, LOG_REOPEN_SIGNAL);
    return set;
}

[[noreturn]] void watch(sigset_t set)
{
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        if (signal == SIGTSTP) {
            stopForJobControl();
        } else if (signal == LOG_REOPEN_SIGNAL) {
            requestLogReopen();
        } else {
            endStream(signal);
        }
    }
}

}  // namespace

int streamExitStatus(int signal) { return signal == SIGTERM ? 0 : SIGNAL_EXIT_BASE + signal; }

void endStream(int signal)
{
    // Never unlocked: the process ends here.
    if (!streamLineLock().try_lock_for(STALLED_WRITE_PATIENCE)) {
        // A reader that stopped reading holds the write up; end anyway.
    }
    makeHardwareSafe();
    // _exit skips destructors and atexit handlers, so the hardware has to be safe by now.
    _exit(streamExitStatus(signal));
}

std::timed_mutex& streamLineLock()
{
    static std::timed_mutex lock;
    return lock;
}

void holdStreamSignals()
{
    takeLogReopenSignal();
    installFatalSignalHandlers();
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool startStreamSignalWatch(std::string& error)
{
    const sigset_t set = watchedSignals();
    // pthread_sigmask returns its error number instead of setting errno.
    if (const int failure = pthread_sigmask(SIG_BLOCK, &set, nullptr); failure != 0) {
        error = std::string("cannot block signals: ") + std::strerror(failure);
        return false;
    }
    // A reader that went away (| head) shows as EPIPE from the write.
    signal(SIGPIPE, SIG_IGN);
    try {
        // The thread inherits the mask blocked above, which sigwait relies on, and gets its own
        // copy of the set, which outlives this call.
        std::thread(watch, set).detach();
    } catch (const std::system_error& failure) {
        error = std::string("cannot start the signal watcher: ") + failure.what();
        return false;
    }
    return true;
}

}  // namespace platform
