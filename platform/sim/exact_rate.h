// Exact integer time arithmetic of the simulated PC. Every periodic thing in
// the model (the timer's clock, an oscillator's edges) is a rate of events per
// picosecond held as a reduced fraction num/den, with its events counted from
// the fixed epoch t = 0: event k happens at ceil(k * den / num) ps, so nothing
// drifts however long a run lasts.
#pragma once

#include <cstdint>

#include "platform/numbers/uint128.h"

namespace platform::sim {

using platform::u128;

inline constexpr std::uint64_t PS_PER_NS = 1000;
inline constexpr std::uint64_t PS_PER_MS = 1000000000ULL;
inline constexpr std::uint64_t PS_PER_SECOND = 1000000000000ULL;
inline constexpr std::uint64_t NEVER_PS = ~std::uint64_t{0};    // a time the clock never reaches
inline constexpr std::uint64_t NEVER_TICK = ~std::uint64_t{0};  // a timer tick the clock never reaches

struct QuotientRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// Exact division by a divisor fixed in advance, by multiplying with its
// precomputed reciprocal (Moller and Granlund, "Improved division by
// invariant integers", 2011): two multiplications and a correction in place
// of a hardware division, which is the one slow step of the model's time
// arithmetic. Quotient and remainder are exactly those of n / d.
class InvariantDivisor {
public:
    InvariantDivisor() : InvariantDivisor(1) {}
    explicit InvariantDivisor(std::uint64_t d);

    std::uint64_t divisor() const { return divisor_; }

    // n / d; the quotient must fit in 64 bits (n < d * 2^64).
    QuotientRemainder divide(u128 n) const
    {
        const u128 shifted = n << shift_;
        const auto high = static_cast<std::uint64_t>(shifted >> 64);
        const auto low = static_cast<std::uint64_t>(shifted);
        const u128 estimate = static_cast<u128>(reciprocal_) * high + ((static_cast<u128>(high + 1) << 64) | low);
        auto quotient = static_cast<std::uint64_t>(estimate >> 64);
        std::uint64_t remainder = low - quotient * normalized_;
        if (remainder > static_cast<std::uint64_t>(estimate)) {
            --quotient;
            remainder += normalized_;
        }
        if (remainder >= normalized_) [[unlikely]] {
            ++quotient;
            remainder -= normalized_;
        }
        return {quotient, remainder >> shift_};
    }

private:
    std::uint64_t divisor_;
    unsigned shift_;              // leading zeros of the divisor ...
    std::uint64_t normalized_;    // ... shifted out, so that its top bit is set
    std::uint64_t reciprocal_;    // floor((2^128 - 1) / normalized_) - 2^64
};

// a * b divided by c.
inline QuotientRemainder mulDiv(std::uint64_t a, std::uint64_t b, const InvariantDivisor& c)
{
    const u128 product = static_cast<u128>(a) * b;
    if ((product >> 64) < c.divisor()) [[likely]]
        return c.divide(product);
    // NOTE: a quotient past 2^64 is cut to its low 64 bits; the callers'
    // times and counts never come near that.
    return {static_cast<std::uint64_t>(product / c.divisor()), static_cast<std::uint64_t>(product % c.divisor())};
}

inline std::uint64_t mulDivFloor(std::uint64_t a, std::uint64_t b, const InvariantDivisor& c)
{
    return mulDiv(a, b, c).quotient;
}

inline std::uint64_t mulDivCeil(std::uint64_t a, std::uint64_t b, const InvariantDivisor& c)
{
    const QuotientRemainder qr = mulDiv(a, b, c);
    return qr.quotient + (qr.remainder != 0 ? 1 : 0);
}

// Events per picosecond as an exact fraction, counted from t = 0.
struct ExactRate {
    std::uint64_t num = 0;  // events ...
    std::uint64_t den = 1;  // ... per this many picoseconds; num == 0: no events ever

    // num/den in lowest terms. Both must be non-zero and fit 64 bits once reduced.
    static ExactRate reduced(u128 num, u128 den);

    // Events that have happened by time t (event k counts from its own time on).
    std::uint64_t countBy(std::uint64_t ps) const { return mulDivFloor(ps, num, byDen); }

    // The same count n with the remainder r of ps * num = n * den + r, which
    // places t between its neighbours: event n is floor(r / num) ps before t,
    // event n + 1 ceil((den - r) / num) ps after it.
    QuotientRemainder countWithRemainderBy(std::uint64_t ps) const { return mulDiv(ps, num, byDen); }

    // The time of event k: the first picosecond at which countBy reaches k.
    // Not for a rate without events.
    std::uint64_t timeOf(std::uint64_t k) const { return mulDivCeil(k, den, byNum); }

    InvariantDivisor byDen;  // den and num as divisors, set by reduced()
    InvariantDivisor byNum;
};

}  // namespace platform::sim
