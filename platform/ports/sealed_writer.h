// One writer at a time to a port that the way out seals: the exit (on any
// thread, also from a signal handler) turns the timer gate and speaker off
// knowing that no measurement turns them on again after it. Once sealed, a
// writer gives up at once instead of waiting for a turn that never comes.
#pragma once

#include <atomic>

namespace platform::ports {

class SealedWriter {
public:
    // Runs `write` unless sealed; false when it did not. Waits only for
    // another writer's write in progress, never for the seal.
    template <typename Write>
    bool write(Write&& write)
    {
        while (busy_.test_and_set(std::memory_order_acquire)) {
            if (sealed_.load(std::memory_order_acquire)) return false;
        }
        const bool open = !sealed_.load(std::memory_order_relaxed);
        if (open) write();
        busy_.clear(std::memory_order_release);
        return open;
    }

    // Seals, then runs `finalWrite`. Async-signal-safe. It waits a bounded
    // time for a write in progress: it waits in vain only when it interrupted
    // that very write on the same thread.
    template <typename Write>
    void seal(Write&& finalWrite)
    {
        for (int spin = 0; spin < SEAL_PATIENCE_SPINS && busy_.test_and_set(std::memory_order_acquire); ++spin) {
        }
        sealed_.store(true, std::memory_order_release);
        finalWrite();
    }

    // For a new bus: no write is in progress then.
    void unseal()
    {
        sealed_.store(false, std::memory_order_release);
        busy_.clear(std::memory_order_release);
    }
    bool sealed() const { return sealed_.load(std::memory_order_acquire); }

private:
    static constexpr int SEAL_PATIENCE_SPINS = 1'000'000;

    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    std::atomic<bool> sealed_{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "used from signal handlers");
};

}  // namespace platform::ports
