/*
 * Implements the wall clock on the system's monotonic clock, with a sleep that resumes after
 * signals; readings count from an arbitrary epoch, so only their differences carry meaning.
 */
#include "platform/sim/wall_clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>

namespace platform::sim {

namespace {

class SystemWallClock final : public WallClock {
public:
    std::uint64_t nowNs() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
    }

    void sleepNs(std::uint64_t ns) override
    {
        constexpr std::uint64_t NS_PER_SECOND = 1000000000;
        // nanosleep rejects a nanosecond field of a full second or more, so 2500000000 ns is split
        // into 2 s and 500000000 ns.
        timespec request{static_cast<std::time_t>(ns / NS_PER_SECOND), static_cast<long>(ns % NS_PER_SECOND)};
        timespec remaining{};
        // A signal cuts the sleep short; sleep the rest.
        while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
    }
};

}  // namespace

WallClock& systemWallClock()
{
    static SystemWallClock clock;
    return clock;
}

}  // namespace platform::sim
