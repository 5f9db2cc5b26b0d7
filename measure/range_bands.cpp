/*
 * Picks a range index by testing a frequency against the overlapping bands of RANGE_BANDS, keeping
 * the current range while its band still holds the frequency. rangeAfterLook starts from that
 * choice and then lets the last pass's flags push it up or down.
 */
#include "measure/range_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "measure/pass_verdict.h"

namespace measure {

namespace {

constexpr std::int16_t LOWEST_RANGE = 0;
constexpr std::int16_t HIGHEST_RANGE = counter::RANGE_COUNT - 1;

bool holds(std::int16_t range, double hz)
{
    const RangeBand& band = RANGE_BANDS[range];
    return hz >= band.lowHz && hz <= band.highHz;
}

}  // namespace

std::int16_t rangeFor(double hz, std::int16_t current)
{
    // NaN fails every comparison, so without its own test it would fall through to HIGHEST_RANGE.
    if (holds(current, hz) || std::isnan(hz)) return current;
    std::int16_t nearest = -1;
    for (std::int16_t range = LOWEST_RANGE; range <= HIGHEST_RANGE; ++range) {
        // At 5 kHz from range 2, bands 0 and 1 both hold; range 1 replaces 0, being one step away
        // instead of two.
        const bool nearer = nearest < 0 || std::abs(range - current) < std::abs(nearest - current);
        if (holds(range, hz) && nearer) nearest = range;
    }
    if (nearest >= 0) return nearest;
    return hz < RANGE_BANDS[LOWEST_RANGE].lowHz ? LOWEST_RANGE : HIGHEST_RANGE;
}

std::int16_t rangeAfterLook(double lookedHz, std::int16_t current, unsigned lastFlags)
{
    std::int16_t range = rangeFor(lookedHz, current);
    const auto higher = static_cast<std::int16_t>(std::min(current + 1, int{HIGHEST_RANGE}));
    const auto lower = static_cast<std::int16_t>(std::max(current - 1, int{LOWEST_RANGE}));
    if ((lastFlags & FLAG_OVER_RANGE) != 0) range = std::max(range, higher);
    if ((lastFlags & FLAG_UNDER_RANGE) != 0) range = std::min(range, lower);
    return range;
}

}  // namespace measure
