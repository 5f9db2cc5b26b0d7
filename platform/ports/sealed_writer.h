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
    // another writer's write in progress, never for the seal, and that for a
    // bounded time: a writer that holds the turn but is kept off the CPU (on
    // one CPU by this very thread at real-time priority, or interrupted by a
    // signal whose handler writes) would otherwise be waited for without
    // end. Past the bound the write is made anyway: each write of the port
    // is whole, and the one made last decides.
    template <typename Write>
    bool write(Write&& write)
    {
        bool turn = false;
        for (int spin = 0; spin < WRITE_PATIENCE_SPINS && !turn; ++spin) {
            turn = !busy_.test_and_set(std::memory_order_acquire);
            if (sealed_.load(std::memory_order_acquire)) {
                if (turn) busy_.clear(std::memory_order_release);
                return false;
            }
        }
        write();
        if (turn) busy_.clear(std::memory_order_release);
        return true;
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
    static constexpr int WRITE_PATIENCE_SPINS = 1'000'000;  // far longer than any write of one port takes

    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    std::atomic<bool> sealed_{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "used from signal handlers");
};

}  // namespace platform::ports
