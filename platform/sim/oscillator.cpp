#include "platform/sim/oscillator.h"

#include <algorithm>

namespace platform::sim {

namespace {

constexpr std::uint64_t MICRO_HZ_PER_HZ = 1000000;

// splitmix64's finaliser: a well-mixed 64-bit value from any 64-bit input.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The sum of four uniform 16-bit values is close to normal (Irwin-Hall):
// mean 4 * 65535 / 2, standard deviation 65536 / sqrt(3).
constexpr std::int64_t SUM_OF_FOUR_MEAN = 131070;
constexpr std::int64_t SUM_OF_FOUR_SIGMA = 37837;

}  // namespace

Oscillator::Oscillator(std::uint64_t microHz, std::uint64_t jitterRmsPs, std::uint64_t seed, std::uint64_t stream)
    : jitterRmsPs_(jitterRmsPs), streamSeed_(mix(seed ^ mix(stream)))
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
    const std::uint64_t bits = mix(streamSeed_ + j);
    const auto sum = static_cast<std::int64_t>((bits & 0xFFFF) + ((bits >> 16) & 0xFFFF) + ((bits >> 32) & 0xFFFF) +
                                               (bits >> 48));
    const std::int64_t offset = (sum - SUM_OF_FOUR_MEAN) * static_cast<std::int64_t>(jitterRmsPs_) / SUM_OF_FOUR_SIGMA;
    const auto limit = static_cast<std::int64_t>(maxOffsetPs_);
    return std::clamp(offset, -limit, limit);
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
