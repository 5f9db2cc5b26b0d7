// A square-wave source: the signal under test or the reference oscillator,
// as seen at the divider board's input. Its edges (rising and falling alike)
// are numbered from 1; edge j is nominally at j half-periods from t = 0, and
// the wave is high before edge 1, so odd edges fall and even edges rise.
// Optional jitter moves each edge by a pseudo-random offset that depends only
// on the seed and the edge's number, so the level at any time stays a closed
// form and a run can be repeated exactly. The divider outputs switch on input
// edges, so they carry the jitter of the input edge that clocks them.
//
// NOTE: the offsets are near-normal (a sum of four uniform values, so within
// 3.5 rms) and are clamped below half the gap between edges, so that edges
// never change order; jitter larger than that is not modelled.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/sim/exact_rate.h"
#include "platform/sim/noise.h"

namespace platform::sim {

class Oscillator {
public:
    // microHz 0: no signal at all, the input stays low. `stream` tells apart
    // oscillators that share a seed.
    Oscillator(std::uint64_t microHz, std::uint64_t jitterRmsPs, std::uint64_t seed, std::uint64_t stream);

    bool running() const { return edgesPerPs_.num != 0; }

    // Edges that have happened by time t (an edge counts from its own time on).
    std::uint64_t edgesBy(std::uint64_t ps) const
    {
        if (!running()) return 0;
        return edgesFromNominal(nominalEdgesBy(ps));
    }

    // The time of edge j (j >= 1).
    std::uint64_t edgeTime(std::uint64_t j) const;

    // How far jitter moves edge j from its nominal time.
    std::int64_t jitterOf(std::uint64_t j) const
    {
        if (maxOffsetPs_ == 0 || j == 0) return 0;
        return nearNormal(streamSeed_, j, jitterRmsPs_, maxOffsetPs_);
    }

    // No edge moves by more than this, so edges never change order.
    std::uint64_t maxJitterPs() const { return maxOffsetPs_; }

    // Nominal edges are at least this far apart (floor of the half-period);
    // not for an oscillator that is not running.
    std::uint64_t shortestGapPs() const { return edgesPerPs_.den / edgesPerPs_.num; }

    // The count of nominal (unjittered) edges by time t with its remainder
    // (see ExactRate::countWithRemainderBy); for a running oscillator.
    QuotientRemainder nominalEdgesBy(std::uint64_t ps) const { return edgesPerPs_.countWithRemainderBy(ps); }

    // The same at time t + dt, from the counts at t and over dt, without a
    // division: the remainders add up, and carry one edge when they pass den.
    // Without a branch, as the carry comes at no foreseeable read.
    QuotientRemainder nominalEdgesAfter(QuotientRemainder atT, QuotientRemainder overDt) const
    {
        const std::uint64_t sum = atT.remainder + overDt.remainder;  // < 2 den < 2^64
        const std::uint64_t carry = sum >= edgesPerPs_.den ? 1 : 0;
        return {atT.quotient + overDt.quotient + carry, sum - (edgesPerPs_.den & (0 - carry))};
    }

    // Edges by time t from the nominal count at t.
    std::uint64_t edgesFromNominal(QuotientRemainder nominal) const
    {
        return maxOffsetPs_ == 0 ? nominal.quotient : jitteredEdgesFromNominal(nominal);
    }

private:
    std::uint64_t jitteredEdgesFromNominal(QuotientRemainder nominal) const;

    ExactRate edgesPerPs_;          // two edges per period
    std::uint64_t jitterRmsPs_;
    std::uint64_t maxOffsetPs_ = 0;
    std::uint64_t reachTimesNum_ = 0;  // the furthest any offset goes, in multiples of num (see below)
    std::uint64_t streamSeed_;
};

inline std::uint64_t Oscillator::edgeTime(std::uint64_t j) const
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
inline std::uint64_t Oscillator::jitteredEdgesFromNominal(QuotientRemainder nominal) const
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
