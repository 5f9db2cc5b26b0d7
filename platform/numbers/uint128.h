// An unsigned 128-bit integer for exact sums and products of 64-bit values.
// Where the compiler has one (x86-64), `u128` is its own unsigned __int128;
// where it has none (32-bit x86), `u128` is `Uint128`, two 64-bit halves
// with the same arithmetic, wrapping modulo 2^128 as the built-in does.
// `Uint128` is compiled everywhere, so it is tested against the built-in.
#pragma once

#include <cstdint>

namespace platform {

class Uint128 {
public:
    constexpr Uint128() = default;
    constexpr Uint128(std::uint64_t low) : low_(low) {}  // NOLINT: converts as a built-in integer does
    static constexpr Uint128 fromHalves(std::uint64_t high, std::uint64_t low)
    {
        Uint128 value;
        value.high_ = high;
        value.low_ = low;
        return value;
    }

    constexpr std::uint64_t high() const { return high_; }
    constexpr std::uint64_t low() const { return low_; }
    explicit constexpr operator std::uint64_t() const { return low_; }
    explicit constexpr operator std::uint32_t() const { return static_cast<std::uint32_t>(low_); }
    explicit constexpr operator bool() const { return (high_ | low_) != 0; }
    explicit constexpr operator long double() const
    {
        constexpr long double TWO_TO_64 = 18446744073709551616.0L;
        return static_cast<long double>(high_) * TWO_TO_64 + static_cast<long double>(low_);
    }

    friend constexpr bool operator==(Uint128 a, Uint128 b) { return a.high_ == b.high_ && a.low_ == b.low_; }
    friend constexpr bool operator<(Uint128 a, Uint128 b)
    {
        return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
    }
    friend constexpr bool operator>(Uint128 a, Uint128 b) { return b < a; }
    friend constexpr bool operator<=(Uint128 a, Uint128 b) { return !(b < a); }
    friend constexpr bool operator>=(Uint128 a, Uint128 b) { return !(a < b); }

    friend constexpr Uint128 operator+(Uint128 a, Uint128 b)
    {
        const std::uint64_t low = a.low_ + b.low_;
        return fromHalves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
    }
    friend constexpr Uint128 operator-(Uint128 a, Uint128 b)
    {
        return fromHalves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
    }
    friend constexpr Uint128 operator*(Uint128 a, Uint128 b)
    {
        const Uint128 low = wideProduct(a.low_, b.low_);
        return fromHalves(low.high_ + a.high_ * b.low_ + a.low_ * b.high_, low.low_);
    }
    friend constexpr Uint128 operator~(Uint128 a) { return fromHalves(~a.high_, ~a.low_); }
    friend constexpr Uint128 operator|(Uint128 a, Uint128 b) { return fromHalves(a.high_ | b.high_, a.low_ | b.low_); }
    friend constexpr Uint128 operator&(Uint128 a, Uint128 b) { return fromHalves(a.high_ & b.high_, a.low_ & b.low_); }
    friend constexpr Uint128 operator<<(Uint128 a, unsigned shift)
    {
        shift &= 127;
        if (shift == 0) return a;
        if (shift >= 64) return fromHalves(a.low_ << (shift - 64), 0);
        return fromHalves(a.high_ << shift | a.low_ >> (64 - shift), a.low_ << shift);
    }
    friend constexpr Uint128 operator>>(Uint128 a, unsigned shift)
    {
        shift &= 127;
        if (shift == 0) return a;
        if (shift >= 64) return Uint128(a.high_ >> (shift - 64));
        return fromHalves(a.high_ >> shift, a.low_ >> shift | a.high_ << (64 - shift));
    }
    // Quotient and remainder bit by bit: these serve the set-up of rates
    // and tests, never a loop that runs per port access.
    friend constexpr Uint128 operator/(Uint128 a, Uint128 b) { return divide(a, b, nullptr); }
    friend constexpr Uint128 operator%(Uint128 a, Uint128 b)
    {
        Uint128 remainder;
        divide(a, b, &remainder);
        return remainder;
    }

    constexpr Uint128& operator+=(Uint128 b) { return *this = *this + b; }
    constexpr Uint128& operator-=(Uint128 b) { return *this = *this - b; }
    constexpr Uint128& operator*=(Uint128 b) { return *this = *this * b; }
    constexpr Uint128& operator/=(Uint128 b) { return *this = *this / b; }
    constexpr Uint128& operator%=(Uint128 b) { return *this = *this % b; }
    constexpr Uint128& operator<<=(unsigned shift) { return *this = *this << shift; }
    constexpr Uint128& operator>>=(unsigned shift) { return *this = *this >> shift; }

    // The full product of two 64-bit values, from four 32-bit products.
    static constexpr Uint128 wideProduct(std::uint64_t a, std::uint64_t b)
    {
        constexpr std::uint64_t HALF = 0xFFFFFFFFu;
        const std::uint64_t lowLow = (a & HALF) * (b & HALF);
        const std::uint64_t highLow = (a >> 32) * (b & HALF);
        const std::uint64_t lowHigh = (a & HALF) * (b >> 32);
        const std::uint64_t highHigh = (a >> 32) * (b >> 32);
        const std::uint64_t middle = (lowLow >> 32) + (highLow & HALF) + (lowHigh & HALF);
        return fromHalves(highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | (lowLow & HALF));
    }

private:
    // A divisor of 0 gives 0 (the built-in traps; no caller divides by 0).
    static constexpr Uint128 divide(Uint128 a, Uint128 b, Uint128* remainderOut)
    {
        Uint128 quotient;
        Uint128 remainder;
        if (b) {
            for (int bit = 127; bit >= 0; --bit) {
                remainder = remainder << 1 | ((a >> static_cast<unsigned>(bit)).low_ & 1);
                if (remainder >= b) {
                    remainder -= b;
                    quotient = quotient | (Uint128(1) << static_cast<unsigned>(bit));
                }
            }
        }
        if (remainderOut != nullptr) *remainderOut = remainder;
        return quotient;
    }

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
using u128 = unsigned __int128;
#else
using u128 = Uint128;
#endif

}  // namespace platform
