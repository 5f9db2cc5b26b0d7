#include "platform/sim/pacer.h"

#include "platform/sim/exact_rate.h"

namespace platform::sim {

namespace {

constexpr std::uint64_t CHECK_INTERVAL_PS = PS_PER_MS;  // simulated time between checks
constexpr std::uint64_t MAX_LAG_NS = 20000000;          // wall time the simulation may trail by
constexpr std::uint64_t SPEED_UNITS_PER_ONE = 1000000;  // speedMicro of speed 1

}  // namespace

Pacer::Pacer(std::uint64_t speedMicro, WallClock& wallClock)
    : wallClock_(wallClock), speedMicro_(speedMicro), nextCheckPs_(speedMicro == 0 ? NEVER_PS : CHECK_INTERVAL_PS)
{
    if (speedMicro_ != 0) anchorWallNs_ = wallClock_.nowNs();
}

void Pacer::pace(std::uint64_t nowPs)
{
    nextCheckPs_ = nowPs + CHECK_INTERVAL_PS;
    // Simulated picoseconds since the anchor, in wall nanoseconds at this speed.
    const u128 simulatedPs = nowPs - anchorSimPs_;
    const u128 dueNs = simulatedPs * SPEED_UNITS_PER_ONE / (static_cast<u128>(speedMicro_) * PS_PER_NS);
    const std::uint64_t dueWallNs = anchorWallNs_ + static_cast<std::uint64_t>(dueNs);
    const std::uint64_t wallNs = wallClock_.nowNs();
    if (dueWallNs > wallNs) {
        wallClock_.sleepNs(dueWallNs - wallNs);
    } else if (wallNs - dueWallNs > MAX_LAG_NS) {
        anchorWallNs_ = wallNs;
        anchorSimPs_ = nowPs;
    }
}

}  // namespace platform::sim
