// The portable 128-bit integer: the same results as the compiler's own
// unsigned __int128 where there is one, and known values everywhere, at the
// carries between the halves in particular.
#include "platform/numbers/uint128.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

using platform::Uint128;

// 2^64 - 1, the largest value of one half: adding 1 to it must carry into the other.
constexpr std::uint64_t ALL_ONES = ~std::uint64_t{0};

// An expected value, high half first, so {1, 0} is 2^64.
struct Halves {
    std::uint64_t high;
    std::uint64_t low;
};

// Compares the halves one by one, so the check does not lean on the comparison operators of
// Uint128.
void expectHalves(Uint128 value, Halves expected)
{
    EXPECT_EQ(value.high(), expected.high);
    EXPECT_EQ(value.low(), expected.low);
}

TEST(Uint128, KnownValuesAtTheCarries)
{
    expectHalves(Uint128(ALL_ONES) + 1, {1, 0});
    expectHalves(Uint128::fromHalves(1, 0) - 1, {0, ALL_ONES});
    // (2^64 - 1)^2 is 2^128 - 2^65 + 1, that is (2^64 - 2) * 2^64 + 1: high ALL_ONES - 1, low 1.
    // The division further down takes the same number apart again.
    expectHalves(Uint128::wideProduct(ALL_ONES, ALL_ONES), {ALL_ONES - 1, 1});
    expectHalves(Uint128(ALL_ONES) * ALL_ONES, {ALL_ONES - 1, 1});
    expectHalves(Uint128::fromHalves(ALL_ONES - 1, 1) / ALL_ONES, {0, ALL_ONES});
    expectHalves(Uint128::fromHalves(ALL_ONES - 1, 1) % ALL_ONES, {0, 0});
    // Moves a whole half. C++ leaves a 64-bit shift by 64 undefined, so this count cannot be had
    // by shifting one half.
    expectHalves(Uint128(1) << 64, {1, 0});
    expectHalves(Uint128(1) << 127, {std::uint64_t{1} << 63, 0});
    expectHalves(Uint128::fromHalves(1, 0) >> 1, {0, std::uint64_t{1} << 63});
    expectHalves(~Uint128(0), {ALL_ONES, ALL_ONES});
    expectHalves(~Uint128(0) + 1, {0, 0});  // wraps as the built-in does
    EXPECT_LT(Uint128(ALL_ONES), Uint128::fromHalves(1, 0));
    // 2^64 + 1 takes 65 significant bits. Where long double has fewer, the literal is rounded, and
    // the cast must round to the same value.
    EXPECT_EQ(static_cast<long double>(Uint128::fromHalves(1, 1)), 18446744073709551617.0L);
    // Division by zero gives 0 here; for the built-in type it is undefined, so the random test
    // leaves it out.
    EXPECT_EQ(Uint128(7) / 0, Uint128(0));
}

#if defined(__SIZEOF_INT128__)

using Native = unsigned __int128;

// Advances the caller's state and returns a mixed copy of it, so the same starting state gives the
// same sequence on each run.
std::uint64_t nextRandom(std::uint64_t& state)
{
    std::uint64_t x = (state += 0x9E3779B97F4A7C15ULL);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

Uint128 portable(Native value)
{
    return Uint128::fromHalves(static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value));
}

// The inverse of portable. The cast comes before the shift because a 64-bit value cannot be
// shifted by 64.
Native native(Uint128 value) { return (static_cast<Native>(value.high()) << 64) | value.low(); }

// Operands of every size: small, one half, both halves, and the edges.
Native operand(std::uint64_t& state, int shape)
{
    // Both numbers are drawn whatever the shape, so each call moves the state on by two steps.
    const std::uint64_t a = nextRandom(state);
    const std::uint64_t b = nextRandom(state);
    switch (shape % 5) {
    case 0: return a % 1000;
    case 1: return a;
    case 2: return (static_cast<Native>(a) << 64) | b;
    // A high half with a varying number of leading zeros; the remainder keeps the shift below 64.
    case 3: return (static_cast<Native>(a >> (b % 64)) << 64) | b;
    default: return ~static_cast<Native>(0) - a % 3;
    }
}

TEST(Uint128, AgreesWithTheBuiltIn)
{
    std::uint64_t state = 19;
    for (int i = 0; i < 20000; ++i) {
        const Native a = operand(state, i);
        // The shape of a changes every round and that of b every five, so 25 rounds bring up each
        // of the 25 pairings.
        const Native b = operand(state, i / 5 + 1);
        // From 0 to 127, as the built-in shift is undefined from 128 on.
        const unsigned shift = static_cast<unsigned>(nextRandom(state) % 128);
        SCOPED_TRACE(i);
        ASSERT_EQ(native(portable(a) + portable(b)), a + b);
        ASSERT_EQ(native(portable(a) - portable(b)), a - b);
        ASSERT_EQ(native(portable(a) * portable(b)), a * b);
        ASSERT_EQ(native(portable(a) << shift), a << shift);
        ASSERT_EQ(native(portable(a) >> shift), a >> shift);
        ASSERT_EQ(portable(a) < portable(b), a < b);
        ASSERT_EQ(static_cast<long double>(portable(a)), static_cast<long double>(a));
        // Shape 0 can give a zero divisor.
        if (b != 0) {
            ASSERT_EQ(native(portable(a) / portable(b)), a / b);
            ASSERT_EQ(native(portable(a) % portable(b)), a % b);
        }
    }
}

#endif

}  // namespace
