// Writes the README's pictures into a folder (default docs): the main menu
// and the measurement screen of the real counter on the simulated PC, and
// the statistics of a logged run. The same program gives the same files.
// (The accuracy chart is written by the accuracy benchmark, which makes its
// figures.)
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/startup.h"
#include "platform/pc_hardware.h"
#include "platform/scripted_console.h"
#include "platform/sim/simulated_pc.h"
#include "tools/screen_svg.h"
#include "tools/stats_example.h"

namespace {

using platform::pc::SCAN_DOWN, platform::pc::SCAN_LEFT, platform::pc::SCAN_RIGHT;
constexpr int DOWN_TO_MEASURE = 2;      // from the first menu item to Measure
constexpr int DOWN_MEASURE_TO_END = 7;  // from Measure to End

struct Screens {
    std::optional<platform::ScreenSnapshot> mainMenu;
    std::optional<platform::ScreenSnapshot> measurement;
};

void pressDown(platform::ScriptedConsole& console, int times)
{
    for (int i = 0; i < times; ++i) console.pressExtended(SCAN_DOWN);
}

// Each time the counter finds no key waiting: the main menu as first shown,
// a poll after calibrating, one after the first reading, the menu again.
void nextStep(platform::ScriptedConsole& console, int poll, Screens& screens)
{
    switch (poll) {
    case 1:
        screens.mainMenu = platform::screen().snapshot();
        pressDown(console, DOWN_TO_MEASURE);
        console.pressExtended(SCAN_RIGHT);
        break;
    case 2: console.gap(); break;
    case 3:
        screens.measurement = platform::screen().snapshot();
        console.pressExtended(SCAN_LEFT);
        break;
    case 4:
        pressDown(console, DOWN_MEASURE_TO_END);
        console.pressExtended(SCAN_RIGHT);
        break;
    default: throw platform::ScriptEnded();
    }
}

// The counter's whole run on a simulated PC with the default signal, a
// 10 MHz reference and a timer clock 40 ppm fast, unpaced.
Screens captureScreens()
{
    platform::sim::SimSettings settings;
    settings.speed = 0.0;
    platform::sim::SimulatedPc pc(settings);
    platform::ScriptedConsole console;
    Screens screens;
    int polls = 0;
    console.onEmpty = [&](platform::ScriptedConsole& keys) { nextStep(keys, ++polls, screens); };
    platform::setBus(&pc);
    platform::setConsole(&console);
    platform::screen().reset();
    const char* argv[] = {"lptfreq", "10000000"};
    unsetenv("LPTFREQ_LOG");  // the pictures' run is no pass of the user's log
    try {
        if (app::runCounter(2, argv) != app::EXIT_NORMAL) screens = {};
    } catch (const platform::ScriptEnded&) {
        screens = {};
    }
    platform::setConsole(nullptr);
    platform::setBus(nullptr);
    return screens;
}

std::string textAt(const platform::ScreenSnapshot& snapshot, int row, int column, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(snapshot.at(row, column + i).character);
    return text;
}

// The captures show what the pictures are meant to: the marker on the first
// item, and a reading in the title line while the measurement runs.
bool screensAsExpected(const Screens& screens)
{
    if (!screens.mainMenu || !screens.measurement) return false;
    const bool marked = textAt(*screens.mainMenu, 14, 30, 16) == "\x10" "Frequency range";
    const bool reading = textAt(*screens.measurement, 3, 28, 11) == "Frequency: ";
    const std::string indicator = textAt(*screens.measurement, 3, 25, 3);
    return marked && reading && (indicator == " * " || indicator == " _ ");
}

bool writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc >= 2 ? argv[1] : "docs";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_pictures: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    const Screens screens = captureScreens();
    if (!screensAsExpected(screens)) {
        std::fprintf(stderr, "make_pictures: the counter did not show the expected screens\n");
        return 1;
    }
    bool written = writeFile(folder / "main_screen.svg", tools::renderScreenSvg(*screens.mainMenu));
    written = writeFile(folder / "measurement_screen.svg", tools::renderScreenSvg(*screens.measurement)) && written;
    written = tools::writeStatsExample(folder) && written;
    return written ? 0 : 1;
}
