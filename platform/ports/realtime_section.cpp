#include "platform/ports/realtime_section.h"

#if defined(__linux__)

#include <sys/mman.h>

#include <cstddef>

namespace platform::ports {

namespace {

constexpr pid_t THIS_THREAD = 0;  // pid 0 in the sched_* calls: the calling thread

}  // namespace

RealtimeSection::Entered RealtimeSection::enter()
{
    if (inside_) return entered_;
    inside_ = true;
    entered_ = Entered{};
    affinityKept_ = sched_getaffinity(THIS_THREAD, sizeof affinity_, &affinity_) == 0;
    policy_ = sched_getscheduler(THIS_THREAD);
    policyKept_ = policy_ >= 0 && sched_getparam(THIS_THREAD, &param_) == 0;

    if (affinityKept_) pinToThisCpu();
    // Locking first, at the ordinary priority: it faults every page in.
    if (memory_ == MemoryLock::Lock) entered_.memoryLocked = mlockall(MCL_CURRENT | MCL_FUTURE) == 0;
    if (policyKept_) {
        sched_param top{};
        top.sched_priority = sched_get_priority_max(SCHED_FIFO);
        // Refused without CAP_SYS_NICE or an RLIMIT_RTPRIO allowance: then the
        // measurement runs at its ordinary priority.
        entered_.realtime = sched_setscheduler(THIS_THREAD, SCHED_FIFO, &top) == 0;
    }
    return entered_;
}

void RealtimeSection::leave()
{
    if (!inside_) return;
    if (entered_.realtime) sched_setscheduler(THIS_THREAD, policy_, &param_);
    if (entered_.pinned) sched_setaffinity(THIS_THREAD, sizeof affinity_, &affinity_);
    // The process locks memory nowhere else, so unlocking restores it; left
    // locked, MCL_FUTURE would make later mappings fail under RLIMIT_MEMLOCK.
    if (entered_.memoryLocked) munlockall();
    inside_ = false;
    entered_ = Entered{};
}

void RealtimeSection::pinToThisCpu()
{
    const int cpu = sched_getcpu();
    if (cpu < 0 || cpu >= CPU_SETSIZE) return;
    cpu_set_t only{};
    CPU_ZERO(&only);
    CPU_SET(static_cast<std::size_t>(cpu), &only);
    entered_.pinned = sched_setaffinity(THIS_THREAD, sizeof only, &only) == 0;
}

}  // namespace platform::ports

#endif
