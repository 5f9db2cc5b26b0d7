// Keeps the simulated clock from running ahead of the wall clock times the
// speed. The machine calls pace() when its clock reaches nextCheckPs(), about
// once per simulated millisecond, so the common access pays one compare.
//
// Simulated time stands still while the program waits without touching the
// bus (for a key, say); the wall clock runs on. Time it gains that way beyond
// a small slack is forgotten rather than caught up in a burst, so a gate
// started after an idle spell still takes its real time.
#pragma once

#include <cstdint>

#include "platform/sim/wall_clock.h"

namespace platform::sim {

class Pacer {
public:
    // speedMicro: simulated seconds per wall second x 1e6; 0 never paces.
    Pacer(std::uint64_t speedMicro, WallClock& wallClock);

    std::uint64_t nextCheckPs() const { return nextCheckPs_; }

    // Sleeps until the wall clock has caught up with simulated time nowPs.
    void pace(std::uint64_t nowPs);

private:
    WallClock& wallClock_;
    std::uint64_t speedMicro_;
    std::uint64_t anchorWallNs_ = 0;  // the wall time at which ...
    std::uint64_t anchorSimPs_ = 0;   // ... the simulation was at this time
    std::uint64_t nextCheckPs_;
};

}  // namespace platform::sim
