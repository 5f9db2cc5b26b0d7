/*
 * Checks the text that formatReading builds for one float. Below 1 MHz the value stays in Hz with
 * three decimals, losing one at 10 kHz and another at 100 kHz; from 1 MHz it is shown in MHz with
 * six. Infinity and not-a-number both read as overflow. A separate test checks that the size
 * argument bounds the write.
 */
#include "ui/reading_format.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

struct BandCase {
    const char* name;
    float value;
    const char* expected;
};

class ReadingBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(ReadingBands, FormatsByTheValuesSize)
{
    char out[100];
    ui::formatReading(GetParam().value, out, sizeof out);
    EXPECT_EQ(std::string(out), GetParam().expected);
}

// Floats just below 1,000,000 are 0.0625 apart, so 999999.9375 is the last one in the Hz bands;
// one decimal gives 999999.9, not a rounded-up 1000000.0.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingBands,
    ::testing::Values(BandCase{"no_signal", 0.0f, "Frequency: 0.000 Hz              "},
                      BandCase{"offset_alone", 500.0f, "Frequency: 500.000 Hz              "},
                      BandCase{"just_below_ten_kilohertz", 9999.999f, "Frequency: 9999.999 Hz              "},
                      BandCase{"ten_kilohertz", 10000.0f, "Frequency: 10000.00 Hz              "},
                      BandCase{"hundred_kilohertz", 100000.0f, "Frequency: 100000.0 Hz              "},
                      BandCase{"largest_float_below_a_megahertz", 999999.9375f, "Frequency: 999999.9 Hz              "},
                      BandCase{"one_megahertz", 1000000.0f, "Frequency: 1.000000 MHz             "},
                      BandCase{"default_signal", 4433619.0f, "Frequency: 4.433619 MHz             "},
                      BandCase{"eighty_megahertz", 80000000.0f, "Frequency: 80.000000 MHz             "},
                      BandCase{"overflow", std::numeric_limits<float>::infinity(),
                               "Frequency: overflow MHz             "},
                      BandCase{"not_a_number_after_an_overflow", std::numeric_limits<float>::quiet_NaN(),
                               "Frequency: overflow MHz             "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadingBands, NeverWritesPastTheBuffer)
{
    char out[16];
    std::fill(std::begin(out), std::end(out), 'x');
    // The size passed is 12 although the array has 16 bytes: the 11 characters of "Frequency: "
    // and the terminator fill it, and the four bytes after it would show an overrun.
    ui::formatReading(3.0e38f, out, 12);
    EXPECT_EQ(std::string(out), "Frequency: ");
    for (std::size_t i = 12; i < sizeof out; ++i) EXPECT_EQ(out[i], 'x') << "byte " << i;
}

}  // namespace
