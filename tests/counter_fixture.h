// The counter on a simulated PC with scripted keys: the state reset, the
// screen blank, the simulation unpaced.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

#include "state/counter_state.h"
#include "platform/pc_hardware.h"
#include "platform/testing/scripted_console.h"
#include "platform/sim/simulated_pc.h"
#include "ui/keys.h"
#include "ui/main_screen.h"

namespace testing_support {

class CounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        simSettings.speed = 0.0;
        counter::resetCounterState();
        platform::screen().reset();
        platform::setConsole(&keys);
        bootPc();
    }

    void TearDown() override
    {
        platform::setBus(nullptr);
        platform::setConsole(nullptr);
    }

    // A new simulated PC with the current simSettings.
    void bootPc()
    {
        pc = std::make_unique<platform::sim::SimulatedPc>(simSettings);
        platform::setBus(pc.get());
    }

    // The state as start-up leaves it for the main menu.
    void prepareMenuState(double referenceArgumentHz = 10000000.0)
    {
        counter::state.lptBase = 0x378;
        counter::state.statusPort = 0x379;
        counter::state.expectedReferenceHz = referenceArgumentHz / platform::pc::REFERENCE_DIVIDER;
        ui::copyRangeNames();
    }

    // One key as the keyboard delivers it, as a PC key code.
    void press(std::int16_t key)
    {
        if (key >= ui::KEY_EXTENDED) keys.pressExtended(static_cast<std::uint8_t>(key - ui::KEY_EXTENDED));
        else keys.pressCharacter(static_cast<std::uint8_t>(key));
    }

    // Keys with a poll that finds nothing after each one.
    void pressAll(std::initializer_list<std::int16_t> sequence)
    {
        for (std::int16_t key : sequence) {
            press(key);
            keys.gap();
        }
    }

    void typeText(const char* text)
    {
        for (const char* p = text; *p != '\0'; ++p) {
            press(static_cast<std::uint8_t>(*p));
            keys.gap();
        }
    }

    // Runs `screenFunction` until it returns; fails if the script runs out first.
    template <typename F>
    void runToEnd(F screenFunction)
    {
        try {
            screenFunction();
        } catch (const platform::ScriptEnded&) {
            FAIL() << "the screen did not end before the key script ran out";
        }
    }

    // Runs `screenFunction` until the script runs out; fails if it returns first.
    template <typename F>
    void runUntilScriptEnds(F screenFunction)
    {
        try {
            screenFunction();
        } catch (const platform::ScriptEnded&) {
            return;
        }
        FAIL() << "the screen ended before the key script ran out";
    }

    platform::sim::SimSettings simSettings;
    std::unique_ptr<platform::sim::SimulatedPc> pc;
    platform::ScriptedConsole keys;
};

// The whole screen blank in the given colours, the cursor on at the top-left
// corner as an underline: what resetting the screen leaves.
inline void expectClearedScreen(int foreground, int background)
{
    const platform::ScreenSnapshot shot = platform::screen().snapshot();
    EXPECT_TRUE(shot.cursorVisible);
    EXPECT_EQ(shot.cursorShape, 0x0607);
    EXPECT_EQ(shot.cursorRow, 1);
    EXPECT_EQ(shot.cursorColumn, 1);
    for (const platform::Cell& cell : shot.cells)
        ASSERT_EQ(cell, (platform::Cell{' ', platform::makeAttribute(foreground, background)}));
}

// The text of `length` cells from (row, column), as code page 437 bytes.
inline std::string screenText(int row, int column, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(platform::screen().cell(row, column + i).character);
    return text;
}

}  // namespace testing_support
