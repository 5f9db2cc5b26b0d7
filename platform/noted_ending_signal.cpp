#include "platform/noted_ending_signal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<int> notedSignal{0};
std::atomic<bool> forwarded{false};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

}  // namespace

void noteEndingSignal(int signal) { notedSignal.store(signal, std::memory_order_relaxed); }

bool endingSignalNoted() { return notedSignal.load(std::memory_order_relaxed) != 0; }

// The note stays: the program is leaving, and every later measurement ends
// at its first poll, so the measuring thread gives the CPU up at once.
void forwardEndingSignal()
{
    const int signal = notedSignal.load();
    if (signal != 0 && !forwarded.exchange(true)) kill(getpid(), signal);
}

}  // namespace platform
