// The real counter run on a simulated PC with scripted keys, as the
// documents' pictures and examples show it: the same settings give the same
// screens, the same readings and the same log, digit for digit.
#pragma once

#include <functional>
#include <optional>

#include "app/run_settings.h"
#include "platform/testing/scripted_console.h"
#include "platform/screen/text_screen.h"
#include "platform/sim/sim_settings.h"
#include "state/counter_state.h"

namespace tools {

struct CounterRun {
    platform::sim::SimSettings sim = unpaced();
    app::RunSettings settings;                           // the presets; no log
    counter::ReadingKind reading = counter::READING_CLASSIC;

    static platform::sim::SimSettings unpaced()
    {
        platform::sim::SimSettings sim;
        sim.speed = 0.0;
        return sim;
    }
};

// Called each time the counter finds no key waiting, with the poll's number
// (1 for the main menu as first shown); it adds the next keys.
using ScriptStep = std::function<void(platform::ScriptedConsole& console, int poll)>;

// The counter's whole run with a 10 MHz reference; true when it ended
// through End.
bool runScripted(const CounterRun& run, const ScriptStep& step);

// Keys from the main menu: Measure, and from Measure back and End.
void pressMeasure(platform::ScriptedConsole& console);
void pressLeaveAndEnd(platform::ScriptedConsole& console);

struct CapturedScreens {
    std::optional<platform::ScreenSnapshot> mainMenu;     // as first shown
    std::optional<platform::ScreenSnapshot> measurement;
};

// The main menu, and the measurement screen once it shows its `readings`th
// reading; nothing when the run went otherwise.
CapturedScreens captureScreens(const CounterRun& run, int readings);

}  // namespace tools
