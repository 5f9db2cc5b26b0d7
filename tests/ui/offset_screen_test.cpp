/*
 * Types into the offset editor through scripted keys and checks both the value left in
 * counter::state.offsetHz and the text on screen. Enter converts what was typed, while Escape, or
 * Enter on an empty entry, keeps the old value. A run with neither key stops when the script is
 * used up, with the editor still on screen; a completed run clears it.
 */
#include "ui/offset_screen.h"

#include "counter_fixture.h"
#include "golden.h"

namespace {

using testing_support::CounterTest;
using testing_support::screenText;

class OffsetScreen : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
    }
};

TEST_F(OffsetScreen, WhileTypingAsGolden)
{
    counter::state.offsetHz = 12.6f;
    typeText("-500");
    runUntilScriptEnds(ui::editOffset);
    EXPECT_EQ(screenText(10, 3, 26), "Frequency offset (Hz): 13 ");
    EXPECT_TRUE(platform::screen().cursorVisible());
    EXPECT_EQ(platform::screen().column(), 64);  // the cursor waits for the next character
    EXPECT_GOLDEN_SCREEN("offset_screen_typing");
}

struct OffsetCase {
    const char* name;
    const char* keys;  // '\x1b' Escape, '\r' Enter
    float expected;
};

class OffsetEntry : public OffsetScreen, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetEntry, ConvertsWhatWasTyped)
{
    // None of the typed numbers gives 7, so a kept value can't be mistaken for a converted one,
    // such as the 0 that a lone point yields.
    counter::state.offsetHz = 7.0f;
    typeText(GetParam().keys);
    runToEnd(ui::editOffset);
    EXPECT_EQ(counter::state.offsetHz, GetParam().expected);
    // The screen is cleared on the way out.
    EXPECT_EQ(screenText(10, 3, 9), "         ");
}

INSTANTIATE_TEST_SUITE_P(
    Table, OffsetEntry,
    ::testing::Values(OffsetCase{"enter_on_empty_keeps", "\r", 7.0f}, OffsetCase{"escape_keeps", "55\x1b", 7.0f},
                      OffsetCase{"negative", "-500\r", -500.0f}, OffsetCase{"point_alone_is_zero", ".\r", 0.0f},
                      OffsetCase{"second_point_ends_the_number", "1.2.3\r", 1.2f},
                      OffsetCase{"fraction", "12.6\r", 12.6f}, OffsetCase{"plus_sign", "+25\r", 25.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffsetScreen, ShowsTheOffsetRoundedOnTheNextVisit)
{
    typeText("12.6\r");
    runToEnd(ui::editOffset);
    // The second visit: look at what it shows, then leave with Escape.
    std::string shown;
    // Called once the queued keys are used up, when the editor is already drawn. The text must be
    // copied before Escape is sent, because leaving clears the screen.
    keys.onEmpty = [&](platform::ScriptedConsole& console) {
        shown = screenText(10, 3, 26);
        console.pressCharacter(27);
    };
    runToEnd(ui::editOffset);
    EXPECT_EQ(shown, "Frequency offset (Hz): 13 ");
    EXPECT_EQ(counter::state.offsetHz, 12.6f);
}

}  // namespace
