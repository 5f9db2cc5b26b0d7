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

std::uint64_t Oscillator::edgeTime(std::uint64_t j) const
{
    if (!running()) return NEVER_PS;
    return edgesPerPs_.timeOf(j) + static_cast<std::uint64_t>(jitterOf(j));
}

// Jitter is less than half the gap between edges, so only the last nominal
// edge and the next one can be on the other side of t. Edge n moves past t
// when its offset exceeds floor(r / num), edge n + 1 comes by t when its
// offset is at most -ceil((den - r) / num); both compare in multiples of num,
// without a division. (An offset is below den / num / 2, so times num it fits.)
// An edge further from t than any offset reaches stays on its side, and its
// offset need not be drawn.
std::uint64_t Oscillator::jitteredEdgesFromNominal(QuotientRemainder nominal) const
{
    const std::uint64_t n = nominal.quotient;
    const std::uint64_t r = nominal.remainder;
    const std::uint64_t num = edgesPerPs_.num;
    bool lastAfter = false;
    if (r < reachTimesNum_) {
        const std::int64_t offset = jitterOf(n);
        lastAfter = offset > 0 && static_cast<std::uint64_t>(offset) * num > r;
    }
    bool nextBy = false;
    if (edgesPerPs_.den - r <= reachTimesNum_) {
        const std::int64_t offset = jitterOf(n + 1);
        nextBy = offset < 0 && static_cast<std::uint64_t>(-offset) * num >= edgesPerPs_.den - r;
    }
    return n - (lastAfter ? 1 : 0) + (nextBy ? 1 : 0);
}

}  // namespace platform::sim
