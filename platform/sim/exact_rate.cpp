/*
 * Reduces a fraction and works out the reciprocals of both halves once, so that later divisions
 * can multiply instead.
 */
#include "platform/sim/exact_rate.h"

#include <bit>
#include <cassert>

namespace platform::sim {

namespace {

u128 greatestCommonDivisor(u128 a, u128 b)
{
    while (b != 0) {
        const u128 rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

unsigned leadingZeros(std::uint64_t d)
{
    // Zero would give a shift of 64, which is undefined for a 64-bit value.
    assert(d != 0);
    return static_cast<unsigned>(std::countl_zero(d));
}

}  // namespace

ExactRate ExactRate::reduced(u128 num, u128 den)
{
    assert(num != 0 && den != 0);
    const u128 divisor = greatestCommonDivisor(num, den);
    num /= divisor;
    den /= divisor;
    assert((num >> 64) == 0 && (den >> 64) == 0);
    ExactRate rate;
    rate.num = static_cast<std::uint64_t>(num);
    rate.den = static_cast<std::uint64_t>(den);
    rate.byDen = InvariantDivisor(rate.den);
    rate.byNum = InvariantDivisor(rate.num);
    return rate;
}

InvariantDivisor::InvariantDivisor(std::uint64_t d)
    : divisor_(d), shift_(leadingZeros(d)), normalized_(d << shift_)
{
    // The top bit of normalized_ is set, so the quotient lies between 2^64 and 2^65 - 1 and the
    // difference fits 64 bits: d = 1 gives 2^64 - 1.
    reciprocal_ = static_cast<std::uint64_t>(~static_cast<u128>(0) / normalized_ - (static_cast<u128>(1) << 64));
}

}  // namespace platform::sim
