/*
 * Holds the latest noted signal number in one lock-free atomic, where 0 means none.
 */
#include "platform/ending_signal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<int> notedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

}  // namespace

void noteEndingSignal(int signal) { notedSignal.store(signal, std::memory_order_relaxed); }

bool endingSignalNoted() { return notedSignal.load(std::memory_order_relaxed) != 0; }

void forwardEndingSignal()
{
    // The exchange clears the note while reading it, so a second call sends nothing.
    if (const int signal = notedSignal.exchange(0)) kill(getpid(), signal);
}

}  // namespace platform
