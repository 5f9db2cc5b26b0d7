/*
 * Drives the text and screen colour selectors with scripted keys and checks both the stored
 * colours and what the simulated screen shows. The fixture sets up the menu state before each
 * test, and the cases then overwrite the two colours they need. One table covers single steps from
 * a given pair of colours, another the keys that must not leave a selector. The last test goes
 * through the main menu, so it also covers the return from the selector.
 */
#include "ui/colour_screens.h"

#include <string>

#include "counter_fixture.h"
#include "ui/main_menu.h"

namespace {

using testing_support::CounterTest;
using testing_support::screenText;
using namespace ui;

class ColourScreens : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
    }
};

struct StepCase {
    const char* name;
    bool screenColour;  // which screen; the other colour stays
    std::int16_t text;
    std::int16_t background;
    std::int16_t key;
    std::int16_t expected;
};

class ColourSteps : public ColourScreens, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ColourSteps, WrapAndSkipTheOtherColour)
{
    const StepCase& c = GetParam();
    // Both colours are set before the selector runs, because a step's result depends on the other
    // colour as well as on its own start.
    counter::state.textColor = c.text;
    counter::state.screenColor = c.background;
    pressAll({c.key});
    runUntilScriptEnds(c.screenColour ? selectScreenColor : selectTextColor);
    EXPECT_EQ(c.screenColour ? counter::state.screenColor : counter::state.textColor, c.expected);
    // The colour that is not being chosen must keep its starting value, even when the step had to
    // jump over it.
    EXPECT_EQ(c.screenColour ? counter::state.textColor : counter::state.screenColor, c.screenColour ? c.text : c.background);
    // Redrawn in the new colours at once, with the number on the value line.
    const std::int16_t shownBackground = c.screenColour ? c.expected : c.background;
    const std::int16_t shownText = c.screenColour ? c.text : c.expected;
    EXPECT_EQ(platform::screen().cell(24, 40).attribute, platform::makeAttribute(shownText, shownBackground));
    const std::string number = std::to_string(c.expected);
    EXPECT_EQ(screenText(9, c.screenColour ? 15 : 13, static_cast<int>(number.size())), number);
}

// Colours run from 0 to 15 and wrap: text 15 steps up to 0, but with background 0 that is taken,
// so it lands on 1. Only an equal number is skipped, so background 9 is allowed with text 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourSteps,
    ::testing::Values(StepCase{"text_15_up", false, 15, 1, KEY_UP, 0},
                      StepCase{"text_15_up_on_black", false, 15, 0, KEY_UP, 1},
                      StepCase{"text_0_down", false, 0, 1, KEY_DOWN, 15},
                      StepCase{"text_0_down_on_white", false, 0, 15, KEY_DOWN, 14},
                      StepCase{"screen_down_from_start", true, 7, 1, KEY_DOWN, 0},
                      StepCase{"screen_up_from_start", true, 7, 1, KEY_UP, 2},
                      StepCase{"screen_up_skips_text", true, 7, 6, KEY_UP, 8},
                      StepCase{"background_9_with_text_1_allowed", true, 1, 8, KEY_UP, 9}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScreenCase {
    const char* name;
    bool screenColour;
};

class ColourScreenKeys : public ColourScreens, public ::testing::WithParamInterface<ScreenCase> {};

// Only cursor left leaves: Escape, cursor right and letters are ignored.
TEST_P(ColourScreenKeys, EscapeDoesNotLeave)
{
    // The script holds no cursor left, so the selector should still be waiting for a key when the
    // script runs out.
    pressAll({KEY_ESC, KEY_RIGHT, 'q'});
    runUntilScriptEnds(GetParam().screenColour ? selectScreenColor : selectTextColor);
}

INSTANTIATE_TEST_SUITE_P(Table, ColourScreenKeys,
                         ::testing::Values(ScreenCase{"text_colour", false}, ScreenCase{"screen_colour", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourScreens, TheNewColoursApplyToTheMainMenu)
{
    // Textcolor is item 6: five steps down, activate, one step up, leave.
    for (int i = 0; i < 5; ++i) pressAll({KEY_DOWN});
    pressAll({KEY_RIGHT, KEY_UP, KEY_LEFT});
    keys.gap();
    runUntilScriptEnds(runMainMenu);
    // One step up from text colour 7 gives 8; the background stays 1, as the attributes below
    // expect.
    EXPECT_EQ(counter::state.textColor, 8);
    EXPECT_EQ(screenText(3, 25, 31), "       FREQUENCY COUNTER       ");
    EXPECT_EQ(platform::screen().cell(3, 32).attribute, platform::makeAttribute(8, 1));
    EXPECT_EQ(platform::screen().cell(25, 80).attribute, platform::makeAttribute(8, 1));
}

}  // namespace
