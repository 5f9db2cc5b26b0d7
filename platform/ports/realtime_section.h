// What "interrupts off" can become for a Linux process: user space cannot
// clear the interrupt flag, so a measurement instead keeps its memory resident
// (no page faults), stays on the CPU it is on (no migration) and runs under
// SCHED_FIFO at the top priority where permitted (nothing else of this
// machine's ordinary work preempts it). Interrupts still arrive and the
// kernel still throttles real-time work; see docs/hardware.md.
#pragma once

#if defined(__linux__)

#include <sched.h>

namespace platform::ports {

class RealtimeSection {
public:
    enum class MemoryLock { Lock, Leave };

    // What entering achieved; each part is best effort.
    struct Entered {
        bool memoryLocked = false;
        bool pinned = false;
        bool realtime = false;
    };

    explicit RealtimeSection(MemoryLock memory) : memory_(memory) {}
    ~RealtimeSection() { leave(); }
    RealtimeSection(const RealtimeSection&) = delete;
    RealtimeSection& operator=(const RealtimeSection&) = delete;

    // Keeps the calling thread's policy, priority and affinity, then takes
    // the section's. Entering again before leaving changes nothing.
    Entered enter();
    // Gives back exactly what enter() kept.
    void leave();
    bool inside() const { return inside_; }

private:
    void pinToThisCpu();

    MemoryLock memory_;
    bool inside_ = false;
    Entered entered_;
    bool affinityKept_ = false;
    cpu_set_t affinity_{};
    bool policyKept_ = false;
    int policy_ = SCHED_OTHER;
    sched_param param_{};
};

}  // namespace platform::ports

#endif
