#include "platform/ports/measuring_signals.h"

#include <pthread.h>

#include "platform/signals/ending_signals.h"
#include "platform/signals/noted_ending_signal.h"

namespace platform::ports {

namespace {

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    addEndingSignals(set, false);
    return set;
}

void onEndingSignal(int signal) { noteEndingSignal(signal); }

// The signals of `set` below the size of `slots`, each with its slot.
template <typename Visit>
void forEachSignal(const sigset_t& set, std::size_t slots, Visit visit)
{
    for (std::size_t slot = 1; slot < slots; ++slot) {
        const int signal = static_cast<int>(slot);
        if (sigismember(&set, signal) == 1) visit(signal, slot);
    }
}

}  // namespace

void MeasuringSignals::take()
{
    // Once a signal is noted the program is leaving: the signal sent on
    // waits for the session's thread, and another taken here would be lost.
    if (taken_ || endingSignalNoted()) return;
    const sigset_t set = endingSignals();
    struct sigaction noting {};
    noting.sa_handler = onEndingSignal;
    sigemptyset(&noting.sa_mask);
    // Only a signal whose handler is the noting one is unblocked: one left
    // at its default action would end the process mid-gate with the bits on.
    sigset_t handled;
    sigemptyset(&handled);
    forEachSignal(set, previous_.size(), [&](int signal, std::size_t slot) {
        if (sigaction(signal, &noting, &previous_[slot]) == 0) sigaddset(&handled, signal);
    });
    pthread_sigmask(SIG_UNBLOCK, &handled, &previousMask_);
    taken_ = true;
}

void MeasuringSignals::giveBack()
{
    if (!taken_) return;
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    forEachSignal(endingSignals(), previous_.size(),
                  [&](int signal, std::size_t slot) { sigaction(signal, &previous_[slot], nullptr); });
    taken_ = false;
    forwardEndingSignal();
}

}  // namespace platform::ports
