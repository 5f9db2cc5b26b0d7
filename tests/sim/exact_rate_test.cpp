// The model's time arithmetic: division by a precomputed reciprocal gives
// exactly the quotient and remainder of a hardware division, at the edges of
// its range too.
#include "platform/sim/exact_rate.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::sim::InvariantDivisor;
using platform::sim::u128;

constexpr std::uint64_t ALL_ONES = ~std::uint64_t{0};

// A fixed pseudo-random sequence (splitmix64), so failures repeat.
std::uint64_t nextRandom(std::uint64_t& state)
{
    std::uint64_t x = (state += 0x9E3779B97F4A7C15ULL);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

void expectExact(const InvariantDivisor& divisor, u128 n)
{
    const std::uint64_t d = divisor.divisor();
    const auto result = divisor.divide(n);
    ASSERT_EQ(result.quotient, static_cast<std::uint64_t>(n / d))
        << "n = " << static_cast<std::uint64_t>(n >> 64) << ":" << static_cast<std::uint64_t>(n) << ", d = " << d;
    ASSERT_EQ(result.remainder, static_cast<std::uint64_t>(n % d));
}

struct DivisorCase {
    const char* name;
    std::uint64_t divisor;
};

class ReciprocalDivision : public ::testing::TestWithParam<DivisorCase> {};

// Numerators at the ends of the range (0, d - 1, d, multiples of d and one
// either side, the largest with a 64-bit quotient) and random ones below d * 2^64.
TEST_P(ReciprocalDivision, MatchesHardwareDivision)
{
    const std::uint64_t d = GetParam().divisor;
    const InvariantDivisor divisor(d);
    const u128 top = static_cast<u128>(d) << 64;  // the first numerator whose quotient needs 65 bits
    for (const u128 n : {u128{0}, u128{1}, u128{d - 1}, u128{d}, u128{d} + 1, top - 1, top - d, top - d - 1,
                         static_cast<u128>(d) * ALL_ONES, static_cast<u128>(d) * (ALL_ONES / 3) + d / 2})
        expectExact(divisor, n);
    std::uint64_t state = d;
    for (int i = 0; i < 100000; ++i) {
        const u128 wide = (static_cast<u128>(nextRandom(state)) << 64) | nextRandom(state);
        expectExact(divisor, wide % top);
        expectExact(divisor, static_cast<u128>(nextRandom(state)) * nextRandom(state) % top);
        expectExact(divisor, static_cast<u128>(nextRandom(state) % d) * (ALL_ONES >> (i % 64)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReciprocalDivision,
                         ::testing::Values(DivisorCase{"one", 1}, DivisorCase{"three", 3},
                                           DivisorCase{"power_of_two", 1ULL << 40},
                                           DivisorCase{"top_bit_only", 1ULL << 63},
                                           DivisorCase{"largest", ALL_ONES},
                                           DivisorCase{"top_bit_and_one", (1ULL << 63) + 1},
                                           DivisorCase{"picoseconds_per_second", 1000000000000ULL},
                                           DivisorCase{"timer_clock_denominator", 88000000000000000ULL / 8},
                                           DivisorCase{"odd_large", 0x8000000000000001ULL / 3 * 2 + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReciprocalDivision, DefaultDividesByOne)
{
    const InvariantDivisor one;
    EXPECT_EQ(one.divisor(), 1u);
    expectExact(one, ALL_ONES);
}

// A product whose quotient would not fit still divides, cut to 64 bits as
// before (the model's times never get there).
TEST(MulDiv, FallsBackPastSixtyFourBits)
{
    const InvariantDivisor three(3);
    const auto result = platform::sim::mulDiv(ALL_ONES, ALL_ONES, three);
    const u128 product = static_cast<u128>(ALL_ONES) * ALL_ONES;
    EXPECT_EQ(result.quotient, static_cast<std::uint64_t>(product / 3));
    EXPECT_EQ(result.remainder, static_cast<std::uint64_t>(product % 3));
}

}  // namespace
