// The wall clock the simulated PC is paced against; injected so tests never sleep.
#pragma once

#include <cstdint>

namespace platform::sim {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::uint64_t nowNs() = 0;
    virtual void sleepNs(std::uint64_t ns) = 0;
};

// The real monotonic clock.
WallClock& systemWallClock();

}  // namespace platform::sim
