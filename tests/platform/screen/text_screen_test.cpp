/*
 * Drives a text screen of 25 rows and 80 columns through its position, colours and output, then
 * reads back cells, position and rendered text. Rows and columns count from 1. Output starts at
 * the current position and takes the current colours, so the tests set those first. A generation
 * number tells whether anything visible has changed between two moments.
 */
#include "platform/screen/text_screen.h"

#include <gtest/gtest.h>

namespace {

using platform::TextScreen;

TEST(TextScreen, ClearFillsTheCurrentColoursAndHomesThePosition)
{
    TextScreen screen;
    screen.setPosition(12, 40);
    screen.setTextColor(14);
    screen.setBackgroundColor(9);  // shown modulo 8
    screen.clear();
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
    // The four corners stand for the whole fill. Background 9 modulo 8 is 1, hence the 1 in the
    // expected attribute.
    for (int row : {1, 25})
        for (int column : {1, 80}) EXPECT_EQ(screen.cell(row, column), (platform::Cell{' ', platform::makeAttribute(14, 1)}));
}

TEST(TextScreen, OutputDrawsEveryByteAsAGlyphAndDropsWhatPassesColumn80)
{
    TextScreen screen;
    screen.setPosition(3, 78);
    // The three glyphs land in columns 78 to 80 and xyz falls beyond them. 0x10 and 0x12 are
    // control codes elsewhere but are drawn here. The escape \xC9 ends before x, which is no hex
    // digit.
    screen.output("\x10\x12\xC9xyz");
    EXPECT_EQ(screen.cell(3, 78).character, 0x10);
    EXPECT_EQ(screen.cell(3, 79).character, 0x12);
    EXPECT_EQ(screen.cell(3, 80).character, 0xC9);
    EXPECT_EQ(screen.cell(4, 1).character, ' ');  // no wrap
    screen.output("q");                           // still past the end: dropped, column 80 kept
    EXPECT_EQ(screen.cell(3, 80).character, 0xC9);
}

TEST(TextScreen, CarriageReturnAndLineFeedMoveThePosition)
{
    TextScreen screen;
    screen.setPosition(24, 10);
    // "ab" goes to row 24; the return and line feed lead to row 25, column 1. After "cd" the
    // column is 3, and the two line feeds change neither row nor column, so e lands at 25, 3.
    screen.output("ab\r\ncd\n\ne");
    EXPECT_EQ(screen.cell(24, 10).character, 'a');
    EXPECT_EQ(screen.cell(25, 1).character, 'c');
    EXPECT_EQ(screen.cell(25, 3).character, 'e');  // line feed stays on the last row
}

TEST(TextScreen, PositionsAreClampedIntoTheScreen)
{
    TextScreen screen;
    screen.setPosition(0, 0);
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
    screen.setPosition(99, 99);
    EXPECT_EQ(screen.row(), 25);
    EXPECT_EQ(screen.column(), 80);
}

TEST(TextScreen, GenerationChangesOnlyWhenSomethingVisibleChanges)
{
    TextScreen screen;
    // Hidden first, because a move of a visible cursor counts as a change.
    screen.setCursorVisible(false);
    screen.setPosition(5, 5);
    screen.output("abc");
    const auto before = screen.generation();
    screen.setPosition(5, 5);
    screen.output("abc");  // the same cells again, with the cursor hidden
    // A new colour affects later output, not the cells already drawn.
    screen.setTextColor(3);
    EXPECT_EQ(screen.generation(), before);
    // Lands in column 8, after "abc" in 5 to 7, where the cell was blank.
    screen.output("d");
    const auto afterNewCell = screen.generation();
    EXPECT_NE(afterNewCell, before);
    screen.setCursorVisible(true);
    const auto shown = screen.generation();
    EXPECT_NE(shown, afterNewCell);
    screen.setPosition(1, 1);  // a visible cursor that moves
    EXPECT_NE(screen.generation(), shown);
}

TEST(TextScreen, RendersGlyphsAsUtf8WithColourLayers)
{
    TextScreen screen;
    screen.setTextColor(12);
    screen.setBackgroundColor(1);
    screen.setPosition(1, 1);
    screen.output("\xC9\xCD\x10");
    const std::string rendered = screen.renderWithAttributes();
    // Three characters of three UTF-8 bytes each make the 9 bytes.
    EXPECT_EQ(rendered.substr(0, 9), "\u2554\u2550\u25BA");
    const auto foreground = rendered.find("-- foreground\n");
    ASSERT_NE(foreground, std::string::npos);
    // 14 is the length of the heading with its newline. Colours are written as one hex digit per
    // cell: 12 is c for the three drawn cells, and the fourth, untouched, shows 7 on background 0.
    EXPECT_EQ(rendered.substr(foreground + 14, 4), "ccc7");
    const auto background = rendered.find("-- background\n");
    ASSERT_NE(background, std::string::npos);
    EXPECT_EQ(rendered.substr(background + 14, 4), "1110");
}

}  // namespace
