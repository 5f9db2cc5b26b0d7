/*
 * Checks the conversion of decimal text to double against a table of texts and exact results. One
 * parameterised test passes each text to convertDecimal and compares the result with a literal.
 * The rows show that the longest leading part that forms a number counts, that what follows it is
 * ignored, and that text with no such part gives 0.
 */
#include "platform/numbers/decimal.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

struct DecimalCase {
    const char* text;
    double expected;
};

class DecimalConversion : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalConversion, ConvertsByTheCountersRule)
{
    const DecimalCase& c = GetParam();
    // Exact comparison: the conversion must round correctly, like the literal.
    EXPECT_EQ(platform::convertDecimal(c.text), c.expected) << "text \"" << c.text << "\"";
}

// D serves as an exponent letter like E, and an exponent without digits is dropped, so "1e+" is 1.
// "0x10" stops at the x and gives 0. 9007199254740993 is 2^53 + 1, halfway between two doubles,
// and rounds to the even one, ...992.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalConversion,
    ::testing::Values(DecimalCase{"1000000", 1000000.0}, DecimalCase{"0", 0.0}, DecimalCase{"abc", 0.0},
                      DecimalCase{"", 0.0}, DecimalCase{"2.5e6", 2.5e6}, DecimalCase{"123xyz", 123.0},
                      DecimalCase{"-1000000", -1000000.0}, DecimalCase{"0x10", 0.0}, DecimalCase{"inf", 0.0},
                      DecimalCase{"nan", 0.0}, DecimalCase{"-inf", 0.0}, DecimalCase{"1D6", 1e6},
                      DecimalCase{"1d-2", 0.01}, DecimalCase{"1e", 1.0}, DecimalCase{"1e+", 1.0},
                      DecimalCase{"1E-3", 0.001}, DecimalCase{"  -2.5e6x", -2.5e6}, DecimalCase{".", 0.0},
                      DecimalCase{"+.", 0.0}, DecimalCase{".5", 0.5}, DecimalCase{"5.", 5.0},
                      DecimalCase{"+7", 7.0}, DecimalCase{"1.2.3", 1.2}, DecimalCase{"--5", 0.0},
                      DecimalCase{"- 5", 0.0}, DecimalCase{"1e5.5", 1e5}, DecimalCase{"\t 12", 12.0},
                      DecimalCase{"0.1", 0.1}, DecimalCase{"4433619", 4433619.0},
                      DecimalCase{"9007199254740993", 9007199254740992.0},
                      DecimalCase{"1e400", std::numeric_limits<double>::infinity()},
                      DecimalCase{"1e-400", 0.0}));

}  // namespace
