#include "platform/signals/noted_ending_signal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<int> notedSignal{0};
std::atomic<bool> forwarded{false};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

}  // namespace

void noteEndingSignal(int signal)
{
    int none = 0;
    notedSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

bool endingSignalNoted() { return notedSignal.load(std::memory_order_relaxed) != 0; }

int notedEndingSignal() { return notedSignal.load(std::memory_order_relaxed); }

// Sent once: the measuring thread never takes an ending signal again once
// one is noted (platform/ports/measuring_signals.cpp), so the one sent stays
// pending until the session's thread takes it.
void forwardEndingSignal()
{
    const int signal = notedSignal.load();
    if (signal != 0 && !forwarded.exchange(true)) kill(getpid(), signal);
}

}  // namespace platform
