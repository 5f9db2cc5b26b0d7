/*
 * Checks three helpers against the simulated console: clearing the screen, drawing a frame and
 * reading one key. Each test first puts the screen, the cursor or counter::state in a condition
 * that differs from the expected result, so a helper that did nothing would fail.
 */
#include "ui/screen_helpers.h"

#include <vector>

#include "counter_fixture.h"

namespace {

using testing_support::CounterTest;

class ScreenHelpers : public CounterTest {};

TEST_F(ScreenHelpers, ResetScreenClearsInTheCurrentColoursWithTheCursorOnAtHome)
{
    counter::state.textColor = 14;
    counter::state.screenColor = 4;
    platform::hideCursor();
    platform::setTextPosition(10, 10);
    platform::outputText("leftover");
    ui::resetScreen(25);
    testing_support::expectClearedScreen(14, 4);
}

TEST_F(ScreenHelpers, DrawBoxFramesTheGateTimePanelAndLeavesItsInside)
{
    platform::setTextPosition(7, 66);
    // These 15 characters cover columns 66 to 80, so the last one lies where the right edge goes;
    // only the 14 between the edges must survive.
    platform::outputText("inside text...!");
    const std::string insideBefore = testing_support::screenText(7, 66, 14);
    ui::drawBox(6, 65, 8, 80);
    EXPECT_EQ(testing_support::screenText(6, 65, 16), "\xC9" + std::string(14, '\xCD') + "\xBB");
    EXPECT_EQ(testing_support::screenText(8, 65, 16), "\xC8" + std::string(14, '\xCD') + "\xBC");
    EXPECT_EQ(platform::screen().cell(7, 65).character, 0xBA);
    EXPECT_EQ(platform::screen().cell(7, 80).character, 0xBA);
    EXPECT_EQ(testing_support::screenText(7, 66, 14), insideBefore);
    EXPECT_EQ(platform::screen().cell(5, 65).character, ' ');
    EXPECT_EQ(platform::screen().cell(9, 80).character, ' ');
}

struct KeyCase {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: no key waiting
    std::int16_t expected;
};

class ReadKeyCodes : public CounterTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ReadKeyCodes, TurnsKeyboardBytesIntoOneCode)
{
    const KeyCase& c = GetParam();
    if (c.bytes.empty()) keys.gap();
    else if (c.bytes[0] == 0) keys.pressExtended(c.bytes[1]);
    else keys.pressCharacter(c.bytes[0]);
    // No case expects 99, so the one without a key proves that readKey stores 0 rather than
    // leaving the old code.
    counter::state.keyCode = 99;
    ui::readKey();
    EXPECT_EQ(counter::state.keyCode, c.expected);
    EXPECT_EQ(keys.pendingSteps(), 0u);
}

// An extended key gives its scan code plus 128, kept to eight bits: 72 becomes 200, and 133
// becomes 261 - 256 = 5. A plain byte is taken as signed, so 0x82 becomes 130 - 256 = -126.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadKeyCodes,
    ::testing::Values(KeyCase{"none", {}, 0}, KeyCase{"up", {0, 72}, 200}, KeyCase{"left", {0, 75}, 203},
                      KeyCase{"right", {0, 77}, 205}, KeyCase{"down", {0, 80}, 208},
                      KeyCase{"f1", {0, 59}, 187}, KeyCase{"f11_scan_above_0x7f", {0, 133}, 5},
                      KeyCase{"enter", {13}, 13}, KeyCase{"escape", {27}, 27}, KeyCase{"backspace", {8}, 8},
                      KeyCase{"digit", {'7'}, '7'}, KeyCase{"byte_above_0x7f", {0x82}, -126},
                      KeyCase{"byte_0xff", {0xFF}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
