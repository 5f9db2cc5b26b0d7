/*
 * Checks the SVG picture of a text screen by reading the markup back with regular expressions.
 * Each test draws on a TextScreen, passes its snapshot to renderScreenSvg() and looks at the text,
 * rectangles or paths in the result. Positions are given as row and column from 1, while the
 * picture counts pixels from 0, so column c begins at (c - 1) * CELL_WIDTH and row r at (r - 1) *
 * CELL_HEIGHT.
 */
#include "tools/screen_svg.h"

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::TextScreen;
using tools::CELL_HEIGHT;
using tools::CELL_WIDTH;
using tools::renderScreenSvg;

// Elements nest and close, attribute values are quoted, and no '&' or '<'
// stands in text or attributes other than as one of the entities written.
::testing::AssertionResult wellFormed(const std::string& svg)
{
    std::vector<std::string> open;
    // Group 1 holds the slash of a closing tag, group 2 the name, group 3 the attributes and group
    // 4 the slash of an element that closes itself. Names are lower-case letters, so a tag with a
    // digit or capital in its name is not recognised.
    static const std::regex tag(R"re(<(/?)([a-z]+)((?:\s+[A-Za-z:-]+="[^"<&]*(?:&(?:amp|lt|gt|quot);[^"<&]*)*")*)\s*(/?)>)re");
    static const std::regex text(R"re([^<&]*(?:&(?:amp|lt|gt|quot);[^<&]*)*)re");
    std::size_t at = 0;
    while (at < svg.size()) {
        std::smatch match;
        const std::string rest = svg.substr(at);
        // The text between the previous tag and this one is checked too: a stray '&' or '<' there
        // fails even though a valid tag follows.
        if (!std::regex_search(rest, match, tag) || !std::regex_match(rest.substr(0, match.position(0)), text))
            return ::testing::AssertionFailure() << "bad markup at byte " << at;
        const std::string name = match[2];
        if (match[1] == "/") {
            // The innermost open element has to close first, so <a><b></a> fails at </a> because b
            // is on top of the stack.
            if (open.empty() || open.back() != name) return ::testing::AssertionFailure() << "unmatched </" << name << ">";
            open.pop_back();
        } else if (match[4] != "/") {
            open.push_back(name);
        }
        at += match.position(0) + match.length(0);
        // The stack is empty again once the root element closes. Leaving here hands what follows
        // to the last check, which accepts a single newline and nothing else; an empty string
        // fails there as well.
        if (open.empty()) break;
    }
    if (!open.empty() || svg.substr(at) != "\n") return ::testing::AssertionFailure() << "unclosed or trailing content";
    return ::testing::AssertionSuccess();
}

struct Rect {
    int x, y, width, height;
    std::string fill;
};

// Collects the rectangles in document order, which is also the order they are painted in. The
// pattern fixes the order of the attributes and upper-case hex digits, so a change in how the
// renderer writes them makes rectangles vanish from the result.
std::vector<Rect> rects(const std::string& svg)
{
    static const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="(#[0-9A-F]{6})"/>)re");
    std::vector<Rect> found;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it)
        found.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), (*it)[5]});
    return found;
}

// A blue screen with grey text and no cursor, as the counter draws it.
void blueScreen(TextScreen& screen)
{
    screen.setBackgroundColor(1);
    screen.setTextColor(7);
    screen.clear();
    screen.setCursorVisible(false);
}

TEST(ScreenSvg, TextIsEscapedGlyphsComeFromTheCodePageAndTheXmlIsWellFormed)
{
    TextScreen screen;
    blueScreen(screen);
    screen.setPosition(2, 2);
    screen.output("\xC9\xCD\xBB");  // a frame's top
    screen.setTextColor(14);
    screen.setPosition(5, 10);
    // The literal is split after \x10 because a hex escape takes in all hex digits that follow,
    // and 'a' is one. Byte 0x10 has to come out as U+25BA.
    screen.output("\x10" "a&b<c>d \"q\"");
    const std::string svg = renderScreenSvg(screen.snapshot());
    EXPECT_TRUE(wellFormed(svg));
    // The run starts at column 10 (x 81) and is placed cell by cell, in yellow.
    EXPECT_NE(svg.find("<text x=\"81 90 99 108 "), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#FFFF55\" xml:space=\"preserve\">\u25BA" "a&amp;b&lt;c&gt;d &quot;q&quot;</text>"),
              std::string::npos);
    EXPECT_EQ(svg.find("a&b"), std::string::npos);
}

TEST(ScreenSvg, EachCellLiesUnderOneBackgroundRectOfItsColour)
{
    TextScreen screen;
    blueScreen(screen);
    screen.setBackgroundColor(4);
    screen.setPosition(10, 20);
    screen.output("  red ");  // columns 20..25 on red
    const std::vector<Rect> found = rects(renderScreenSvg(screen.snapshot()));
    struct Case {
        int row, column;
        const char* fill;
    };
    // The samples take the two cells on either side of both ends of the red run, and two opposite
    // corners of the screen.
    for (const Case& c : {Case{1, 1, "#0000AA"}, Case{10, 19, "#0000AA"}, Case{10, 20, "#AA0000"}, Case{10, 25, "#AA0000"},
                          Case{10, 26, "#0000AA"}, Case{25, 80, "#0000AA"}}) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " column " << c.column);
        // The middle of the cell is tested, so a rectangle that merely touches the cell's edge
        // does not count as covering it.
        const int x = (c.column - 1) * CELL_WIDTH + CELL_WIDTH / 2;
        const int y = (c.row - 1) * CELL_HEIGHT + CELL_HEIGHT / 2;
        std::vector<std::string> covering;
        for (const Rect& r : found)
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) covering.push_back(r.fill);
        // Comparing with a list of one entry catches a gap (no entry) and an overlap (two entries)
        // as well as a wrong colour.
        EXPECT_EQ(covering, std::vector<std::string>{c.fill});
    }
    // Row 10 splits into columns 1 to 19, 20 to 25 and 26 to 80; with the other 24 rows that makes
    // 27.
    EXPECT_EQ(found.size(), 25u + 2u);  // a rect per row, and row 10 in three runs
}

struct FrameCase {
    const char* name;
    char glyph;
    bool left, right, up, down;  // the arms that reach the cell's edges
};

class FrameGlyphs : public ::testing::TestWithParam<FrameCase> {};

// Frames join only if each glyph's lines reach the edges its arms point at,
// and stop short of the others.
TEST_P(FrameGlyphs, AreLinesThatReachTheEdgesOfTheirArms)
{
    const FrameCase& c = GetParam();
    TextScreen screen;
    blueScreen(screen);
    screen.setTextColor(14);
    screen.setPosition(3, 4);
    const char text[] = {c.glyph, '\0'};
    screen.output(text);
    const std::string svg = renderScreenSvg(screen.snapshot());
    std::smatch path;
    ASSERT_TRUE(std::regex_search(svg, path, std::regex(R"re(<path d="([^"]*)" stroke="(#[0-9A-F]{6})"/>)re")));
    EXPECT_EQ(path[2], "#FFFF55");
    EXPECT_EQ(svg.find("<text"), std::string::npos);  // drawn as lines, not as a glyph
    // Start values far outside the picture, so the first point replaces all four. If no point
    // matched they would stay and fail the range check at the end.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    const std::string data = path[1];
    // Takes the end points of absolute M and L commands; the extremes are right as long as the
    // path is made of these alone.
    static const std::regex point(R"re([ML](-?[0-9.]+) (-?[0-9.]+))re");
    for (auto it = std::sregex_iterator(data.begin(), data.end(), point); it != std::sregex_iterator(); ++it) {
        minX = std::min(minX, std::stod((*it)[1]));
        maxX = std::max(maxX, std::stod((*it)[1]));
        minY = std::min(minY, std::stod((*it)[2]));
        maxY = std::max(maxY, std::stod((*it)[2]));
    }
    // The glyph stands at row 3, column 4, so its cell starts after three columns and two rows.
    const double left = 3 * CELL_WIDTH, top = 2 * CELL_HEIGHT;
    // Equality is meant in both directions: an arm has to end exactly on the edge, or a join would
    // show a gap, and a side without an arm must stay off it.
    EXPECT_EQ(minX == left, c.left);
    EXPECT_EQ(maxX == left + CELL_WIDTH, c.right);
    EXPECT_EQ(minY == top, c.up);
    EXPECT_EQ(maxY == top + CELL_HEIGHT, c.down);
    EXPECT_TRUE(minX >= left && maxX <= left + CELL_WIDTH && minY >= top && maxY <= top + CELL_HEIGHT);
}

// For example 0xC9, the top left corner, has arms to the right and down: its largest x and y lie
// on the cell's edges, its smallest x and y inside.
INSTANTIATE_TEST_SUITE_P(Table, FrameGlyphs,
                         ::testing::Values(FrameCase{"double_top_left", '\xC9', false, true, false, true},
                                           FrameCase{"double_horizontal", '\xCD', true, true, false, false},
                                           FrameCase{"double_vertical", '\xBA', false, false, true, true},
                                           FrameCase{"double_bottom_right", '\xBC', true, false, true, false},
                                           FrameCase{"double_cross", '\xCE', true, true, true, true},
                                           FrameCase{"single_tee_right", '\xC3', false, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenSvg, TheVisibleCursorIsAnUnderlineInItsCellsForeground)
{
    TextScreen screen;
    blueScreen(screen);
    screen.setCursorVisible(true);
    screen.setPosition(7, 12);
    const std::string shown = renderScreenSvg(screen.snapshot());
    const std::vector<Rect> withCursor = rects(shown);
    // One rectangle for each of the 25 rows of a single colour, and one for the cursor.
    ASSERT_EQ(withCursor.size(), 26u);
    // The cursor comes last in the document, so it is painted over the background of its row.
    const Rect& cursor = withCursor.back();
    EXPECT_EQ(cursor.x, 11 * CELL_WIDTH);
    // The underline ends at the bottom edge of row 7, whatever its height.
    EXPECT_EQ(cursor.y + cursor.height, 7 * CELL_HEIGHT);
    EXPECT_EQ(cursor.width, CELL_WIDTH);
    EXPECT_EQ(cursor.fill, "#AAAAAA");
    screen.setCursorVisible(false);
    EXPECT_EQ(rects(renderScreenSvg(screen.snapshot())).size(), 25u);
}

// Two screens drawn alike, one of them redrawn in between, give the same
// bytes: nothing but the cells and the cursor goes into the picture.
TEST(ScreenSvg, SameScreenSameBytes)
{
    TextScreen first;
    TextScreen second;
    for (TextScreen* screen : {&first, &second}) {
        blueScreen(*screen);
        screen->setPosition(3, 25);
        screen->output(" * Frequency: 4.433619 MHz");
    }
    // Overwrites columns 25 to 27 and then puts the same three characters back, so the cells end
    // up as they were while the generation has moved on.
    second.setPosition(3, 25);
    second.output(" _ ");
    second.setPosition(3, 25);
    second.output(" * ");
    // Without this difference the comparison below could not show that the generation stays out of
    // the picture.
    ASSERT_NE(first.snapshot().generation, second.snapshot().generation);
    EXPECT_EQ(renderScreenSvg(first.snapshot()), renderScreenSvg(second.snapshot()));
    // The counter-check: a single changed cell, the '*' in column 26, has to change the bytes.
    first.setPosition(3, 26);
    first.output("_");
    EXPECT_NE(renderScreenSvg(first.snapshot()), renderScreenSvg(second.snapshot()));
}

}  // namespace
