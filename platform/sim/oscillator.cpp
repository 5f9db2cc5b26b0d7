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
// edge and the next one can be on the other side of t, and only the nearer
// of the two: their offsets together fall short of the gap. Edge n moves
// past t when its offset exceeds floor(r / num), edge n + 1 comes by t when
// its offset is at most -ceil((den - r) / num); both compare in multiples of
// num, without a division. (An offset is below den / num / 2, so times num
// it fits.) An edge further from t than any offset reaches stays on its
// side, and its offset need not be drawn. Which edge is nearer is as random
// as the phase of the reads, so it is chosen without a branch.
std::uint64_t Oscillator::jitteredEdgesFromNominal(QuotientRemainder nominal) const
{
    const std::uint64_t n = nominal.quotient;
    const auto sinceLast = static_cast<std::int64_t>(nominal.remainder);
    const auto untilNext = static_cast<std::int64_t>(edgesPerPs_.den - nominal.remainder);
    // Both below 2^62: the sign of their difference tells which is nearer,
    // and masks the difference into the smaller of the two.
    const std::int64_t lead = sinceLast - untilNext;
    const std::uint64_t lastNearer = static_cast<std::uint64_t>(lead) >> 63;
    const std::int64_t nearest = untilNext + (lead & (lead >> 63));
    if (static_cast<std::uint64_t>(nearest) > reachTimesNum_) return n;
    const std::int64_t shift = jitterOf(n + 1 - lastNearer) * static_cast<std::int64_t>(edgesPerPs_.num);
    const std::uint64_t lastAfter = lastNearer & (shift > sinceLast ? 1 : 0);
    const std::uint64_t nextBy = (1 - lastNearer) & (shift <= -untilNext ? 1 : 0);
    return n - lastAfter + nextBy;
}

}  // namespace platform::sim
