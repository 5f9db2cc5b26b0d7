// Exact integer time arithmetic of the simulated PC. Every periodic thing in
// the model (the timer's clock, an oscillator's edges) is a rate of events per
// picosecond held as a reduced fraction num/den, with its events counted from
// the fixed epoch t = 0: event k happens at ceil(k * den / num) ps, so nothing
// drifts however long a run lasts.
#pragma once

#include <cstdint>

namespace platform::sim {

using u128 = unsigned __int128;

inline constexpr std::uint64_t PS_PER_NS = 1000;
inline constexpr std::uint64_t PS_PER_MS = 1000000000ULL;
inline constexpr std::uint64_t PS_PER_SECOND = 1000000000000ULL;
inline constexpr std::uint64_t NEVER_PS = ~std::uint64_t{0};  // a time the clock never reaches

struct QuotientRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// a * b divided by c. The quotient must fit in 64 bits.
inline QuotientRemainder mulDiv(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    const u128 product = static_cast<u128>(a) * b;
#if defined(__x86_64__)
    // One hardware division when the quotient fits, which the callers ensure;
    // the generic 128-bit division routine is several times slower.
    const auto high = static_cast<std::uint64_t>(product >> 64);
    if (high < c) {
        QuotientRemainder result;
        __asm__("divq %4"
                : "=a"(result.quotient), "=d"(result.remainder)
                : "a"(static_cast<std::uint64_t>(product)), "d"(high), "rm"(c)
                : "cc");
        return result;
    }
#endif
    return {static_cast<std::uint64_t>(product / c), static_cast<std::uint64_t>(product % c)};
}

inline std::uint64_t mulDivFloor(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    return mulDiv(a, b, c).quotient;
}

inline std::uint64_t mulDivCeil(std::uint64_t a, std::uint64_t b, std::uint64_t c)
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
    std::uint64_t countBy(std::uint64_t ps) const { return mulDivFloor(ps, num, den); }

    // The time of event k: the first picosecond at which countBy reaches k.
    std::uint64_t timeOf(std::uint64_t k) const { return mulDivCeil(k, den, num); }
};

}  // namespace platform::sim
