/*
 * Blocks a set of signals and reads the same set from a signalfd. open() blocks first, so a signal
 * arriving before the descriptor exists stays pending instead of taking its usual action. fd_
 * doubles as the open flag, and previousMask_ has meaning only while it is set.
 */
#include "platform/terminal/signal_channel.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/signals/ending_signals.h"

namespace platform::terminal {

namespace {

// Besides the ending signals, the window size change and the job-control
// stop (Ctrl-Z) need the terminal handled first. The faults have handlers
// of their own (platform/signals/fatal_signals.h).
constexpr int TERMINAL_SIGNALS[] = {SIGWINCH, SIGTSTP};

sigset_t sessionSignals()
{
    sigset_t set;
    sigemptyset(&set);
    platform::addEndingSignals(set, true);
    for (int signal : TERMINAL_SIGNALS) sigaddset(&set, signal);
    return set;
}

}  // namespace

SignalChannel::~SignalChannel() { close(); }

bool SignalChannel::open(std::string& error)
{
    if (fd_ >= 0) return true;
    const sigset_t set = sessionSignals();
    // pthread_sigmask() returns its error number, whereas signalfd() below reports through errno.
    if (const int failure = pthread_sigmask(SIG_BLOCK, &set, &previousMask_); failure != 0) {
        error = std::string("cannot block signals: ") + std::strerror(failure);
        return false;
    }
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("cannot open a signal descriptor: ") + std::strerror(errno);
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        return false;
    }
    return true;
}

void SignalChannel::close()
{
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    // Signals still pending are delivered here if the restored mask lets them through.
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

int SignalChannel::next() const
{
    signalfd_siginfo info{};
    // The descriptor does not block, so an empty one fails the read at once and gives 0, which is
    // no signal's number.
    if (fd_ < 0 || read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return 0;
    return static_cast<int>(info.ssi_signo);
}

}  // namespace platform::terminal
