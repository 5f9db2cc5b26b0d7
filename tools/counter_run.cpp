/*
 * Runs the counter inside this process by installing a simulated PC and a scripted console as the
 * global bus and console, then taking both out again. The counter itself drives the script: a
 * callback runs whenever no key is waiting, and the number of such polls tells it how far the run
 * has come. captureScreens uses that number to pick the moments for its snapshots and for queueing
 * the next keys.
 */
#include "tools/counter_run.h"

#include "app/reading_setting.h"
#include "app/startup.h"
#include "platform/pc_hardware.h"
#include "platform/sim/simulated_pc.h"

namespace tools {

namespace {

using platform::pc::SCAN_DOWN, platform::pc::SCAN_LEFT, platform::pc::SCAN_RIGHT;
constexpr int DOWN_TO_MEASURE = 2;      // from the first menu item to Measure
constexpr int DOWN_MEASURE_TO_END = 7;  // from Measure to End
// The measurement screen polls the keys after its calibration pass (in fit
// mode, where there is none, after the step that takes its place) and after
// each reading.
constexpr int POLLS_PER_READING = 2;

void pressDown(platform::ScriptedConsole& console, int times)
{
    for (int i = 0; i < times; ++i) console.pressExtended(SCAN_DOWN);
}

}  // namespace

void pressMeasure(platform::ScriptedConsole& console)
{
    pressDown(console, DOWN_TO_MEASURE);
    console.pressExtended(SCAN_RIGHT);
}

void pressLeaveAndEnd(platform::ScriptedConsole& console)
{
    console.pressExtended(SCAN_LEFT);
    pressDown(console, DOWN_MEASURE_TO_END);
    console.pressExtended(SCAN_RIGHT);
}

bool runScripted(const CounterRun& run, const ScriptStep& step)
{
    platform::sim::SimulatedPc pc(run.sim);
    platform::ScriptedConsole console;
    int polls = 0;
    console.onEmpty = [&](platform::ScriptedConsole& keys) { step(keys, ++polls); };
    platform::setBus(&pc);
    platform::setConsole(&console);
    platform::screen().reset();
    const counter::ReadingKind chosenBefore = app::chosenReading;
    app::chosenReading = run.reading;
    const char* argv[] = {"lptfreq", "10000000"};
    bool ended = false;
    // A ScriptEnded thrown by the step skips the assignment, so ended stays false while the
    // restoring below still happens.
    try {
        ended = app::runCounter(2, argv, run.settings) == app::EXIT_NORMAL;
    } catch (const platform::ScriptEnded&) {
    }
    app::chosenReading = chosenBefore;
    // Both globals point at locals of this function, so they are cleared before it returns.
    platform::setConsole(nullptr);
    platform::setBus(nullptr);
    return ended;
}

CapturedScreens captureScreens(const CounterRun& run, int readings)
{
    // For two readings this is 4: poll 1 is the menu, polls 2 to 4 add no menu keys, and poll 5,
    // after the second reading, takes the snapshot.
    const int polls = POLLS_PER_READING * readings;  // inside the measurement screen
    CapturedScreens shown;
    const auto step = [&](platform::ScriptedConsole& console, int poll) {
        if (poll == 1) {
            shown.mainMenu = platform::screen().snapshot();
            pressMeasure(console);
        } else if (poll < polls + 1) {
            console.gap();
        } else if (poll == polls + 1) {
            shown.measurement = platform::screen().snapshot();
            pressLeaveAndEnd(console);
        } else {
            throw platform::ScriptEnded();
        }
    };
    if (!runScripted(run, step)) return {};
    return shown;
}

}  // namespace tools
