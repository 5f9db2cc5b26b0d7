// Which terminal sizes show the whole text screen: one row short is enough
// while the last row holds nothing.
#include "platform/terminal/screen_fit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::ScreenSnapshot;
using platform::terminal::fitsTerminal;

struct FitCase {
    const char* name;
    std::function<void(ScreenSnapshot&)> onScreen;  // applied to a blank screen, cursor at home
    int lines;
    int columns;
    bool fits;
};

// Cells lie row after row from index 0, so 24 * 80 + 40 = 1960 is row 25, column 41.
void glyphOnLastRow(ScreenSnapshot& shot) { shot.cells[24 * 80 + 40].character = 'x'; }
void blanksOnLastRow(ScreenSnapshot& shot)
{
    // Both 0x00 and 0xFF have to count as blank; they sit in the first and the last cell of row 25
    // (1920 and 1999), so a scan that misses either end does not go unnoticed here.
    shot.cells[24 * 80].character = 0x00;
    shot.cells[24 * 80 + 79].character = 0xFF;
}
// Unlike the cell index, cursorRow counts from 1, so 25 is the last row.
void cursorOnLastRow(ScreenSnapshot& shot) { shot.cursorRow = 25; }
void hiddenCursorOnLastRow(ScreenSnapshot& shot)
{
    shot.cursorRow = 25;
    shot.cursorVisible = false;
}
void fullRow24(ScreenSnapshot& shot)
{
    // Indexes 1840 to 1919 are row 24, the lowest row a terminal of 24 lines can still show; a
    // full row there must not count as loss.
    for (int column = 0; column < 80; ++column) shot.cells[23 * 80 + column].character = 0xCD;
}
void nothing(ScreenSnapshot&) {}

class ScreenFit : public testing::TestWithParam<FitCase> {};

TEST_P(ScreenFit, LosesNothing)
{
    const FitCase& c = GetParam();
    ScreenSnapshot shot;
    c.onScreen(shot);
    EXPECT_EQ(fitsTerminal(shot, c.lines, c.columns), c.fits);
}

// With 25 lines or more the glyph on the last row does no harm; with 24 the same glyph or a
// visible cursor there does. At 23 lines, or at 79 columns, even a blank screen does not fit.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenFit,
    testing::Values(FitCase{"full_size", glyphOnLastRow, 25, 80, true},
                    FitCase{"larger", glyphOnLastRow, 50, 132, true},
                    FitCase{"one_row_short_last_row_empty", fullRow24, 24, 80, true},
                    FitCase{"one_row_short_blank_glyphs_on_last_row", blanksOnLastRow, 24, 80, true},
                    FitCase{"one_row_short_hidden_cursor_on_last_row", hiddenCursorOnLastRow, 24, 80, true},
                    FitCase{"one_row_short_glyph_on_last_row", glyphOnLastRow, 24, 80, false},
                    FitCase{"one_row_short_cursor_on_last_row", cursorOnLastRow, 24, 80, false},
                    FitCase{"two_rows_short", nothing, 23, 80, false},
                    FitCase{"one_column_short", nothing, 25, 79, false},
                    FitCase{"nothing_at_all", nothing, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
