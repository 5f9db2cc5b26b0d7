// A crystal whose rate changes linearly with time: the timer's clock runs
// (1 + drift t) times its rate at t = 0. Its count by time t is the steady
// clock's count by the warped time t + drift t^2 / 2, in exact integers.
#pragma once

#include <cstdint>

namespace platform::sim {

struct ClockDrift {
    std::int64_t microPpmPerSecond = 0;  // 1e-6 ppm of rate change per second

    // The time at which a steady clock would have counted what the drifting
    // one has by `ps`.
    std::uint64_t warpedPs(std::uint64_t ps) const;
};

}  // namespace platform::sim
