/*
 * Drives the range and gate-time selectors with scripted keys and checks the index they leave in
 * the shared counter state, plus what row 7 shows. The fixture draws the main screen first,
 * because the selectors draw into it. One table steps within the limits and runs until the script
 * is used up; the other ends the selector with cursor left or Escape and runs to its return.
 */
#include "ui/selectors.h"

#include <cstring>
#include <string>
#include <vector>

#include "counter_fixture.h"
#include "ui/main_screen.h"
#include "ui/screen_helpers.h"

namespace {

using testing_support::CounterTest;
using testing_support::screenText;
using namespace ui;

class Selectors : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
        ui::resetScreen(25);
        drawMainScreen();
    }
};

struct StepCase {
    const char* name;
    bool gateTime;
    std::int16_t start;
    // None of the table's keys leaves a selector, so the run ends with the script.
    std::vector<std::int16_t> keys;
    std::int16_t expected;
    const char* shown;
};

class SelectorSteps : public Selectors, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SelectorSteps, StepWithinLimitsKeepingTheValue)
{
    const StepCase& c = GetParam();
    // A reference into the global state: it sets the start and, after the run, reads what the
    // selector stored.
    std::int16_t& value = c.gateTime ? counter::state.gateIndex : counter::state.rangeIndex;
    value = c.start;
    // SetUp drew the earlier index; this puts the start value on the screen before the selector
    // runs.
    drawMainScreen();
    for (std::int16_t key : c.keys) pressAll({key});
    runUntilScriptEnds(c.gateTime ? selectGateTime : selectRange);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(screenText(7, c.gateTime ? 67 : 3, static_cast<int>(std::strlen(c.shown))), c.shown);
}

// Steps stop at the ends without wrapping: gate index 6 with three cursor ups goes to 7 and stays
// there.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectorSteps,
    ::testing::Values(StepCase{"range_down_twice", false, 2, {KEY_DOWN, KEY_DOWN}, 0, "   20 Hz - 20 kHz "},
                      StepCase{"range_down_at_bottom", false, 0, {KEY_DOWN}, 0, "   20 Hz - 20 kHz "},
                      StepCase{"range_other_keys_ignored", false, 1, {'x', KEY_ENTER, KEY_RIGHT}, 1, "   2 kHz - 1  MHz "},
                      StepCase{"gate_down_at_shortest", true, 0, {KEY_DOWN}, 0, "  0.1 sec. "},
                      StepCase{"gate_up_to_longest", true, 6, {KEY_UP, KEY_UP, KEY_UP}, 7, "  20.0 sec. "},
                      StepCase{"gate_down", true, 3, {KEY_DOWN}, 2, "  0.5 sec. "}),
    [](const auto& info) { return std::string(info.param.name); });

struct LeaveCase {
    const char* name;
    bool gateTime;
    std::int16_t key;
};

class SelectorLeaves : public Selectors, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SelectorLeaves, OnLeftOrEscapeKeepingTheValueAndClearing)
{
    const LeaveCase& c = GetParam();
    pressAll({KEY_DOWN, c.key});
    runToEnd(c.gateTime ? selectGateTime : selectRange);
    // Cursor down took the gate index from 3 to 2, or the range index from 2 to 1; leaving by
    // either key keeps that step.
    EXPECT_EQ(c.gateTime ? counter::state.gateIndex : counter::state.rangeIndex, c.gateTime ? 2 : 1);
    testing_support::expectClearedScreen(7, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectorLeaves,
                         ::testing::Values(LeaveCase{"range_left", false, KEY_LEFT},
                                           LeaveCase{"range_escape", false, KEY_ESC},
                                           LeaveCase{"gate_left", true, KEY_LEFT},
                                           LeaveCase{"gate_escape", true, KEY_ESC}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
