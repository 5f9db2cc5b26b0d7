/*
 * Drives the main menu with scripted keys and checks the outcome in the simulated screen's cells
 * and the shared counter::state. Item n sits on row 13 + n, so items 1 to 10 fill rows 14 to 23.
 * The table calls selectMenuItem directly with one key per case, while the other tests run the
 * whole runMainMenu loop. Keys, gaps or an onEmpty handler must be in place before the run starts.
 */
#include "ui/main_menu.h"

#include "counter_fixture.h"
#include "golden.h"
#include "ui/screen_helpers.h"

namespace {

using testing_support::CounterTest;
using namespace ui;

class MainMenu : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
    }

    // Returns the row that holds the marker, or 0 when there is none, which no menu row can be. A
    // second marker fails the test, and so does a cell with neither the marker nor a space.
    int markedRow()
    {
        int marked = 0;
        for (int row = 14; row <= 23; ++row) {
            const auto character = platform::screen().cell(row, 30).character;
            if (character == 0x10) {
                EXPECT_EQ(marked, 0) << "two rows marked";
                marked = row;
            } else {
                EXPECT_EQ(character, ' ') << "row " << row;
            }
        }
        return marked;
    }
};

TEST_F(MainMenu, FirstScreenAsGolden)
{
    keys.gap();
    runUntilScriptEnds(runMainMenu);
    EXPECT_FALSE(platform::screen().cursorVisible());
    EXPECT_EQ(markedRow(), 14);
    EXPECT_GOLDEN_SCREEN("main_menu");
}

struct SelectorCase {
    const char* name;
    std::int16_t current;
    std::int16_t key;
    std::int16_t expected;
    int markedRowBeforeKey;
};

class MenuSelector : public MainMenu, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(MenuSelector, MarksMovesAndFlags)
{
    const SelectorCase& c = GetParam();
    press(c.key);
    // The mark is drawn before the key takes effect, so it shows the old item while the return
    // value holds the new one: down from 1 returns 2 with row 14 still marked.
    EXPECT_EQ(selectMenuItem(13, 10, 30, c.current), c.expected);
    EXPECT_EQ(markedRow(), c.markedRowBeforeKey);
}

// The low byte is the item, 0x200 means activated and 0x100 means back. A flag in the incoming
// value is dropped first: 0x203 with cursor up marks row 16 and returns 2. 0x0E is 14, which is
// clamped to 10.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuSelector,
    ::testing::Values(SelectorCase{"start_marks_item_1", 0, KEY_NONE, 1, 14},
                      SelectorCase{"down", 1, KEY_DOWN, 2, 14},
                      SelectorCase{"up_from_first_stays", 1, KEY_UP, 1, 14},
                      SelectorCase{"down_from_end_stays", 10, KEY_DOWN, 10, 23},
                      SelectorCase{"right_activates", 3, KEY_RIGHT, 0x203, 16},
                      SelectorCase{"left_flags_back", 4, KEY_LEFT, 0x104, 17},
                      SelectorCase{"flag_not_passed_on", 0x203, KEY_NONE, 3, 16},
                      SelectorCase{"flag_then_move", 0x203, KEY_UP, 2, 16},
                      SelectorCase{"out_of_range_clamped", 0x0E, KEY_NONE, 10, 23},
                      SelectorCase{"enter_does_nothing", 5, KEY_ENTER, 5, 18},
                      SelectorCase{"escape_does_nothing", 5, KEY_ESC, 5, 18}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenu, EndLeavesAtOnce)
{
    // Nine steps down from item 1 reach item 10, the last.
    for (int i = 0; i < 9; ++i) pressAll({KEY_DOWN});
    pressAll({KEY_RIGHT});
    runToEnd(runMainMenu);
    EXPECT_EQ(counter::state.menuSelection, MENU_END);
}

TEST_F(MainMenu, EmptyRowRedrawsTheScreenAndDoesNothingElse)
{
    keys.gap();
    keys.onEmpty = [this](platform::ScriptedConsole& console) {
        // Once the menu is up: scribble over the title, then activate row 18.
        platform::setTextPosition(3, 25);
        platform::outputText("scribble");
        for (int i = 0; i < 4; ++i) pressAll({KEY_DOWN});
        pressAll({KEY_RIGHT});
        // Replacing the handler makes the next empty script end the run instead of scribbling
        // again.
        console.onEmpty = [](platform::ScriptedConsole&) { throw platform::ScriptEnded(); };
    };
    runUntilScriptEnds(runMainMenu);
    EXPECT_EQ(testing_support::screenText(3, 25, 31), "       FREQUENCY COUNTER       ");
    EXPECT_EQ(counter::state.menuSelection & MENU_ITEM_MASK, 5);
    EXPECT_EQ(markedRow(), 18);
}

TEST_F(MainMenu, TheActivatedItemIsStillMarkedAfterItsScreen)
{
    // Gate time: activate, leave at once with cursor left, then one idle pass.
    pressAll({KEY_DOWN, KEY_RIGHT, KEY_LEFT});
    keys.gap();
    runUntilScriptEnds(runMainMenu);
    EXPECT_EQ(markedRow(), 15);
    EXPECT_EQ(testing_support::screenText(3, 25, 31), "       FREQUENCY COUNTER       ");
}

}  // namespace
