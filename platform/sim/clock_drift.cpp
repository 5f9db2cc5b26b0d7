#include "platform/sim/clock_drift.h"

#include "platform/sim/exact_rate.h"

namespace platform::sim {

namespace {

// ps^2 / 1e12 (ps per second), then times the drift in 1e-12 per second and
// halved: t^2 / 2 in seconds of rate change, exact to well under a ps.
constexpr u128 PS_PER_SECOND_WIDE = PS_PER_SECOND;
constexpr u128 DRIFT_UNITS_TWICE = 2 * static_cast<u128>(1000000000000ULL);  // 1e-6 ppm = 1e-12, halved

}  // namespace

std::uint64_t ClockDrift::warpedPs(std::uint64_t ps) const
{
    if (microPpmPerSecond == 0) return ps;
    const u128 squareSeconds = static_cast<u128>(ps) * ps / PS_PER_SECOND_WIDE;
    const bool slowing = microPpmPerSecond < 0;
    // The magnitude in unsigned arithmetic, right for the most negative value too.
    const auto drift = static_cast<std::uint64_t>(microPpmPerSecond);
    const u128 magnitude = slowing ? static_cast<u128>(std::uint64_t{0} - drift) : static_cast<u128>(drift);
    const auto shift = static_cast<std::uint64_t>(squareSeconds * magnitude / DRIFT_UNITS_TWICE);
    if (!slowing) return ps + shift;
    // A clock slowing down never runs backwards: from the time it would
    // stop (a million seconds at the steepest drift) it runs at half speed.
    return shift < ps / 2 ? ps - shift : ps / 2;
}

}  // namespace platform::sim
