/*
 * Checks the mapping from the sixteen PC colours to curses colours, with one table row per PC
 * colour. A single loop asks for each foreground at 8, 16 and 256 colours, and for the background.
 */
#include "platform/terminal/color_mapping.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::CursesForeground;
using platform::terminal::cursesBackground;
using platform::terminal::cursesForeground;

// Curses numbers colours red=1, blue=4; the PC blue=1, red=4.
struct ColorCase {
    int pc;
    CursesForeground on8;
    CursesForeground on16;
};

// PC colour 9 is blue (1) plus the bright bit (8): blue becomes 4, so 8 colours give 4 with the
// flag set, and 16 give 4 + 8 = 12 without it.
constexpr ColorCase CASES[] = {
    {0, {0, false}, {0, false}},  {1, {4, false}, {4, false}},   {2, {2, false}, {2, false}},
    {3, {6, false}, {6, false}},  {4, {1, false}, {1, false}},   {5, {5, false}, {5, false}},
    {6, {3, false}, {3, false}},  {7, {7, false}, {7, false}},   {8, {0, true}, {8, false}},
    {9, {4, true}, {12, false}},  {10, {2, true}, {10, false}},  {11, {6, true}, {14, false}},
    {12, {1, true}, {9, false}},  {13, {5, true}, {13, false}},  {14, {3, true}, {11, false}},
    {15, {7, true}, {15, false}},
};

TEST(ColorMapping, SwapsRedAndBlueAndShowsBrightAsColour8To15OrBold)
{
    for (const ColorCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << "PC colour " << c.pc);
        EXPECT_EQ(cursesForeground(c.pc, 8), c.on8);
        EXPECT_EQ(cursesForeground(c.pc, 16), c.on16);
        // 256 colours must give the same numbers as 16.
        EXPECT_EQ(cursesForeground(c.pc, 256), c.on16);
        EXPECT_EQ(cursesBackground(c.pc), c.on8.color);  // backgrounds are never bright
    }
}

}  // namespace
