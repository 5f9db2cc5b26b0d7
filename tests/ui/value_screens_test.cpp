// The screens that step one setting with the cursor keys, the two colour
// screens and the range and gate-time selectors: one cursor up, the value
// it leaves, no cursor shown and the whole screen. The selectors draw into
// the main screen, the colour screens draw their own.
#include <string>

#include "counter_fixture.h"
#include "golden.h"
#include "state/counter_state.h"
#include "ui/colour_screens.h"
#include "ui/main_screen.h"
#include "ui/screen_helpers.h"
#include "ui/selectors.h"

namespace {

using testing_support::CounterTest;

struct ValueScreenCase {
    const char* name;  // the golden screen's
    void (*screen)();
    std::int16_t counter::CounterState::*value;
    bool onMainScreen;
    std::int16_t expected;
};

class ValueScreenGolden : public CounterTest, public ::testing::WithParamInterface<ValueScreenCase> {};

TEST_P(ValueScreenGolden, AfterCursorUp)
{
    const ValueScreenCase& c = GetParam();
    prepareMenuState();
    if (c.onMainScreen) {
        ui::resetScreen(25);
        ui::drawMainScreen();
    }
    pressAll({ui::KEY_UP});
    runUntilScriptEnds(c.screen);
    EXPECT_EQ(counter::state.*c.value, c.expected);
    EXPECT_FALSE(platform::screen().cursorVisible());
    EXPECT_GOLDEN_SCREEN(c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValueScreenGolden,
    ::testing::Values(
        ValueScreenCase{"text_colour_after_up", ui::selectTextColor, &counter::CounterState::textColor, false, 8},
        ValueScreenCase{"screen_colour_after_up", ui::selectScreenColor, &counter::CounterState::screenColor, false, 2},
        ValueScreenCase{"range_selector_up_at_top", ui::selectRange, &counter::CounterState::rangeIndex, true, 2},
        ValueScreenCase{"gate_time_selector_2s", ui::selectGateTime, &counter::CounterState::gateIndex, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
