#include "platform/sim/oscillator.h"

#include "platform/sim/noise.h"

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
    // Edges are at least floor(half-period) apart; keep two neighbours' offsets
    // from meeting.
    const std::uint64_t shortestGapPs = edgesPerPs_.den / edgesPerPs_.num;
    if (jitterRmsPs_ != 0 && shortestGapPs >= 1) maxOffsetPs_ = (shortestGapPs - 1) / 2;
}

std::int64_t Oscillator::jitterOf(std::uint64_t j) const
{
    if (maxOffsetPs_ == 0 || j == 0) return 0;
    return nearNormal(streamSeed_, j, jitterRmsPs_, maxOffsetPs_);
}

std::uint64_t Oscillator::edgeTime(std::uint64_t j) const
{
    if (!running()) return NEVER_PS;
    return edgesPerPs_.timeOf(j) + static_cast<std::uint64_t>(jitterOf(j));
}

std::uint64_t Oscillator::edgesBy(std::uint64_t ps) const
{
    if (!running()) return 0;
    const std::uint64_t nominal = edgesPerPs_.countBy(ps);
    if (maxOffsetPs_ == 0) return nominal;
    // Jitter is less than half the gap between edges, so only the last nominal
    // edge and the next one can be on the other side of t.
    std::uint64_t count = nominal;
    if (nominal != 0 && edgeTime(nominal) > ps) --count;
    if (edgeTime(nominal + 1) <= ps) ++count;
    return count;
}

}  // namespace platform::sim
