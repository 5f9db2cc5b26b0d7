#include "platform/sim/oscillator.h"

#include <algorithm>
#include <cassert>

namespace platform::sim {

namespace {

constexpr std::uint64_t MICRO_HZ_PER_HZ = 1000000;

}  // namespace

Oscillator::Oscillator(std::uint64_t microHz, std::uint64_t jitterRmsPs, std::uint64_t seed, std::uint64_t stream)
    : jitterRmsPs_(jitterRmsPs), streamSeed_(noiseStream(seed, stream))
{
    if (microHz == 0) return;
    // 2 f edges per second = 2 * microHz / (1e6 * 1e12) edges per picosecond.
    edgesPerPs_ = ExactRate::reduced(static_cast<u128>(2) * microHz, static_cast<u128>(MICRO_HZ_PER_HZ) * PS_PER_SECOND);
    assert(edgesPerPs_.den <= MICRO_HZ_PER_HZ * PS_PER_SECOND);  // so two remainders add up within 64 bits
    // Edges are at least floor(half-period) apart; keep two neighbours' offsets
    // from meeting.
    if (jitterRmsPs_ != 0 && shortestGapPs() >= 1) maxOffsetPs_ = (shortestGapPs() - 1) / 2;
    reachTimesNum_ = std::min(maxOffsetPs_, nearNormalReach(jitterRmsPs_)) * edgesPerPs_.num;
}

}  // namespace platform::sim
