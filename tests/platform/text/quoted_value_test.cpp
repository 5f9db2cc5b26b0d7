// Values quoted in settings messages: short, and harmless on a terminal.
#include "platform/text/quoted_value.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct QuoteCase {
    const char* name;
    // A std::string rather than a C string, so that the nul_inside row can carry a zero byte with
    // text after it.
    std::string value;
    std::string quoted;
};

class QuotedValue : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedValue, IsShortAndPrintable)
{
    EXPECT_EQ(platform::quotedValue(GetParam().value), GetParam().quoted);
}

// Forty bytes is the longest value shown whole; one more and it is cut.
const std::string FORTY(40, 'a');

// The count after a cut value is its full length, so 41 for FORTY and one more byte. The literal
// "\x9b" "31m" is split because the hex escape would otherwise take in the digits 3 and 1. Quotes
// and backslashes are escaped too, which keeps the end of the value unmistakable.
INSTANTIATE_TEST_SUITE_P(
    Table, QuotedValue,
    ::testing::Values(QuoteCase{"empty", "", "\"\""}, QuoteCase{"plain", "io-ns", "\"io-ns\""},
                      QuoteCase{"forty_bytes_whole", FORTY, "\"" + FORTY + "\""},
                      QuoteCase{"longer_is_cut", FORTY + "b", "\"" + FORTY + "\"... (41 bytes)"},
                      QuoteCase{"huge_is_cut", std::string(131072, 'x'),
                                "\"" + std::string(40, 'x') + "\"... (131072 bytes)"},
                      QuoteCase{"escape_sequence", "\x1b[2J", "\"\\x1B[2J\""},
                      QuoteCase{"bell_tab_newline_delete", "\a\t\n\x7f", "\"\\x07\\x09\\x0A\\x7F\""},
                      QuoteCase{"nul_inside", std::string("a\0b", 3), "\"a\\x00b\""},
                      QuoteCase{"eight_bit_control_byte", "\x9b" "31m", "\"\\x9B31m\""},
                      QuoteCase{"quote_and_backslash", "a\"b\\c", "\"a\\\"b\\\\c\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
