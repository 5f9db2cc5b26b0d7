// UTC instants to ISO 8601 text and back, across the calendar's corners.
#include "platform/text/utc_time.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct UtcCase {
    const char* name;
    // Milliseconds since the start of 1970 in UTC, negative before it.
    std::int64_t ms;
    const char* text;
};

class UtcText : public ::testing::TestWithParam<UtcCase> {};

// Each row is checked in both directions, so the writer and the reader cannot drift apart together
// unnoticed.
TEST_P(UtcText, IsWrittenAndReadBack)
{
    char text[platform::UTC_TEXT_SIZE];
    platform::formatUtcMilliseconds(GetParam().ms, text, sizeof text);
    EXPECT_STREQ(text, GetParam().text);
    EXPECT_EQ(platform::parseUtcMilliseconds(GetParam().text), GetParam().ms);
}

// -1 must round down to the day before, giving 23:59:59.999 and not a negative time of day. The
// year 2000 is a leap year because 400 divides it, so its last millisecond comes after 366 days.
INSTANTIATE_TEST_SUITE_P(
    Table, UtcText,
    ::testing::Values(UtcCase{"epoch", 0, "1970-01-01T00:00:00.000Z"},
                      UtcCase{"just_before_the_epoch", -1, "1969-12-31T23:59:59.999Z"},
                      UtcCase{"leap_day", 1'709'210'096'789, "2024-02-29T12:34:56.789Z"},
                      UtcCase{"end_of_a_century_leap_year", 978'307'199'999, "2000-12-31T23:59:59.999Z"},
                      UtcCase{"new_year_2026", 1'767'225'600'000, "2026-01-01T00:00:00.000Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fraction has three digits or is absent, the zone must be Z, and the date must exist: 2025 has
// no 29 February.
TEST(UtcText, OtherFormsAreNotTimes)
{
    for (const char* text : {"", "2026-01-01", "2026-01-01T00:00:00", "2026-01-01 00:00:00.000Z",
                             "2026-01-01T00:00:00.0Z", "2026-01-01T00:00:00.000+01:00", "2026-13-01T00:00:00Z",
                             "2025-02-29T00:00:00Z", "2026-01-01T24:00:00Z", "2026-01-01T00:60:00Z",
                             "2026-01-01T00:00:00.000Zx", "20x6-01-01T00:00:00Z"})
        EXPECT_FALSE(platform::parseUtcMilliseconds(text)) << text;
    // Without a fraction the text is still a time: one second, 1000 ms, after the new_year_2026
    // row.
    EXPECT_EQ(platform::parseUtcMilliseconds("2026-01-01T00:00:01Z"), 1'767'225'601'000);
}

}  // namespace
