#include "platform/sim/exact_rate.h"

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

}  // namespace

ExactRate ExactRate::reduced(u128 num, u128 den)
{
    assert(num != 0 && den != 0);
    const u128 divisor = greatestCommonDivisor(num, den);
    num /= divisor;
    den /= divisor;
    assert((num >> 64) == 0 && (den >> 64) == 0);
    return {static_cast<std::uint64_t>(num), static_cast<std::uint64_t>(den)};
}

}  // namespace platform::sim
