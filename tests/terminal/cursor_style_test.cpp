/*
 * Checks, over a table of PC cursor shapes, which of three cursor styles each one is shown as.
 */
#include "platform/terminal/cursor_style.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::CursorStyle;
using platform::terminal::cursorStyleOf;

TEST(CursorStyle, FollowsTheScanLinesOfTheShape)
{
    struct Case {
        std::uint16_t shape;
        CursorStyle style;
    };
    constexpr Case CASES[] = {
        {0x0607, CursorStyle::Underline},  // the colour adapter's default
        {0x0B0C, CursorStyle::Underline},  // monochrome adapter's default
        {0x0007, CursorStyle::Block},
        {0x0407, CursorStyle::Block},
        {0x2607, CursorStyle::Hidden},  // cursor-off bit
        {0x0706, CursorStyle::Hidden},  // start below end
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << std::hex << c.shape);
        EXPECT_EQ(cursorStyleOf(c.shape), c.style);
    }
}

}  // namespace
