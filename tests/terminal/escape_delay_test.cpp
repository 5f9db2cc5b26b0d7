/*
 * Checks how the text of the user's escape delay setting becomes milliseconds, from a table run as
 * one test per row.
 */
#include "platform/terminal/escape_delay.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::DEFAULT_ESCAPE_DELAY_MS;
using platform::terminal::MAX_ESCAPE_DELAY_MS;
using platform::terminal::escapeDelayMs;

struct DelayCase {
    const char* name;
    // Null and the empty string are separate rows, but both must give the default.
    const char* setting;  // ESCDELAY, or null when not set
    int delayMs;
};

class EscapeDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(EscapeDelay, TakesTheUsersSettingWhenItIsANumber)
{
    EXPECT_EQ(escapeDelayMs(GetParam().setting), GetParam().delayMs);
}

// Text that is not wholly a number from 0 up falls back to the default. A number that fits an int
// is capped, so "8000" gives the maximum, while "99999999999" does not fit and gives the default.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeDelay,
    testing::Values(DelayCase{"not_set", nullptr, DEFAULT_ESCAPE_DELAY_MS}, DelayCase{"slow_link", "1000", 1000},
                    DelayCase{"no_wait", "0", 0}, DelayCase{"empty", "", DEFAULT_ESCAPE_DELAY_MS},
                    DelayCase{"letters", "fast", DEFAULT_ESCAPE_DELAY_MS},
                    DelayCase{"trailing_unit", "100ms", DEFAULT_ESCAPE_DELAY_MS},
                    DelayCase{"negative", "-5", DEFAULT_ESCAPE_DELAY_MS},
                    DelayCase{"too_large_for_an_int", "99999999999", DEFAULT_ESCAPE_DELAY_MS},
                    DelayCase{"beyond_the_longest_wait", "8000", MAX_ESCAPE_DELAY_MS},
                    DelayCase{"largest_int", "2147483647", MAX_ESCAPE_DELAY_MS}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
