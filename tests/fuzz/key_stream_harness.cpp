#include "key_stream_harness.h"

#include <cstring>
#include <memory>

#include "state/counter_state.h"
#include "app/startup.h"
#include "platform/pc_hardware.h"
#include "platform/testing/scripted_console.h"
#include "platform/sim/simulated_pc.h"
#include "ui/keys.h"

namespace fuzzing {

namespace {

using platform::pc::SCAN_DOWN, platform::pc::SCAN_LEFT, platform::pc::SCAN_RIGHT, platform::pc::SCAN_UP;
constexpr int MAX_WAYS_OUT = 8;  // a program that will not leave by then is stuck
// Every poll that finds no key can start another measurement of up to twice
// 20 s of simulated time; this many keep one stream to a few seconds.
constexpr int MAX_GAPS = 24;

// The stream as keys: each byte picks a key; two picks take the next byte
// raw, as a character or as an extended key's scan code.
void scriptKeys(platform::ScriptedConsole& keys, const std::uint8_t* data, std::size_t size)
{
    static constexpr char TYPED[] = "0123456789.-+a";
    int gaps = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const int pick = data[i] % 24;
        switch (pick) {
        case 0: keys.pressExtended(SCAN_UP); break;
        case 1: keys.pressExtended(SCAN_DOWN); break;
        case 2: keys.pressExtended(SCAN_LEFT); break;
        case 3: keys.pressExtended(SCAN_RIGHT); break;
        case 4: keys.pressCharacter(ui::KEY_ENTER); break;
        case 5: keys.pressCharacter(ui::KEY_ESC); break;
        case 6: keys.pressCharacter(ui::KEY_BACKSPACE); break;
        case 7:
            if (gaps < MAX_GAPS) {
                keys.gap(1 + data[i] / 24 % 4);
                gaps += 1 + data[i] / 24 % 4;
            }
            break;
        case 8:
            if (++i < size) keys.pressCharacter(data[i]);
            break;
        case 9:
            if (++i < size) keys.pressExtended(data[i]);
            break;
        default: keys.pressCharacter(static_cast<std::uint8_t>(TYPED[pick - 10])); break;
        }
    }
}

// Leaves whatever screen is open, then activates End.
void scriptWayOut(platform::ScriptedConsole& keys)
{
    keys.pressCharacter(ui::KEY_ESC);
    keys.gap();
    keys.pressExtended(SCAN_LEFT);
    keys.gap();
    for (int i = 0; i < 10; ++i) keys.pressExtended(SCAN_DOWN);
    keys.pressExtended(SCAN_RIGHT);
    keys.gap();
}

KeyStreamOutcome check(const platform::sim::SimulatedPc& pc, int status)
{
    KeyStreamOutcome outcome;
    outcome.exitStatus = status;
    auto problem = [&](const char* what) {
        if (outcome.ok) outcome.problem = what;
        outcome.ok = false;
    };
    if (status != app::EXIT_NORMAL) problem("the program did not end through End");
    if (std::memchr(counter::state.textBuffer, '\0', sizeof counter::state.textBuffer) == nullptr) problem("textBuffer is not terminated");
    if (!pc.interruptsEnabled()) problem("interrupts are off");
    const platform::ScreenSnapshot shot = platform::screen().snapshot();
    if (shot.cursorRow < 1 || shot.cursorRow > platform::SCREEN_ROWS || shot.cursorColumn < 1 ||
        shot.cursorColumn > platform::SCREEN_COLUMNS)
        problem("the cursor is off the screen");
    for (const platform::Cell& cell : shot.cells)
        if (cell.attribute & 0x80) problem("a cell blinks");
    if (counter::state.rangeIndex < 0 || counter::state.rangeIndex > 2) problem("rangeIndex out of range");
    if (counter::state.gateIndex < 0 || counter::state.gateIndex > 7) problem("gateIndex out of range");
    if (counter::state.textColor < 0 || counter::state.textColor > 15) problem("textColor out of range");
    if (counter::state.screenColor < 0 || counter::state.screenColor > 15) problem("screenColor out of range");
    return outcome;
}

}  // namespace

KeyStreamOutcome playKeyStream(const std::uint8_t* data, std::size_t size)
{
    // Long port accesses keep even a 20 s gate cheap; the default signal and
    // reference still reach every input.
    platform::sim::SimSettings settings;
    settings.speed = 0.0;
    settings.ioNs = 20000.0;
    platform::sim::SimulatedPc pc(settings);
    platform::ScriptedConsole keys;
    scriptKeys(keys, data, size);
    int waysOut = 0;
    keys.onEmpty = [&waysOut](platform::ScriptedConsole& console) {
        if (++waysOut > MAX_WAYS_OUT) throw platform::ScriptEnded();
        scriptWayOut(console);
    };
    platform::setBus(&pc);
    platform::setConsole(&keys);
    platform::screen().reset();

    const char* argv[] = {"lptfreq", "10000000"};
    int status = -1;
    try {
        status = app::runCounter(2, argv);
    } catch (const platform::ScriptEnded&) {
        status = -1;
    }
    KeyStreamOutcome outcome = check(pc, status);
    if (status == -1) outcome.problem = "the program would not leave through End";
    platform::setBus(nullptr);
    platform::setConsole(nullptr);
    return outcome;
}

}  // namespace fuzzing
