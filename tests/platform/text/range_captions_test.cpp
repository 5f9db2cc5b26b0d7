// The ranges' captions as a line of text names them.
#include "platform/text/range_captions.h"

#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

struct CaptionCase {
    const char* name;
    int rangeIndex;
    // Empty for an index that belongs to no range.
    std::string_view trimmed;
};

// GoogleTest finds this by argument type and prints the row's name instead of the raw bytes of the
// struct.
void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

class TrimmedRangeCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(TrimmedRangeCaption, DropsOnlyThePadding)
{
    EXPECT_EQ(platform::trimmedRangeCaption(GetParam().rangeIndex), GetParam().trimmed);
}

// Blanks inside a caption stay, such as the two before MHz in the middle one. Valid indexes run
// from 0 to RANGE_COUNT - 1, and the last two rows step just outside them on either side.
INSTANTIATE_TEST_SUITE_P(
    Table, TrimmedRangeCaption,
    ::testing::Values(CaptionCase{"lowest", 0, "20 Hz - 20 kHz"},
                      CaptionCase{"middle_keeps_its_inner_blanks", 1, "2 kHz - 1  MHz"},
                      CaptionCase{"highest", 2, "100 kHz - 80 MHz"},
                      CaptionCase{"below_the_ranges", -1, ""},
                      CaptionCase{"above_the_ranges", platform::RANGE_COUNT, ""}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

// The range panel writes one caption over another: each covers the last.
TEST(RangeCaptions, AreAllOneWidth)
{
    // The first caption sets the width for the others. A shorter one would leave the tail of its
    // predecessor on the screen.
    const std::size_t width = std::string_view(platform::rangeCaptions[0]).size();
    for (const char* caption : platform::rangeCaptions) EXPECT_EQ(std::string_view(caption).size(), width) << caption;
}

}  // namespace
