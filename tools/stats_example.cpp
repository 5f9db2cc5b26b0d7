/*
 * Makes a statistics report from a simulated run by way of a temporary log. logRun starts the
 * counter on a simulated PC and lets nextStep feed keys to its main menu while the readings go to
 * the log; the statistics command then reads that file, which is deleted afterwards. Bus, console,
 * log and run label are process-wide, so one run has to finish before another begins. An empty
 * report means failure to the callers.
 */
#include "tools/stats_example.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "log/reading_log.h"
#include "log/run_label.h"
#include "app/startup.h"
#include "platform/pc_hardware.h"
#include "platform/testing/scripted_console.h"
#include "platform/sim/simulated_pc.h"
#include "stats/stats_command.h"
#include "ui/main_menu.h"

namespace tools {

namespace {

using platform::pc::SCAN_DOWN;
using platform::pc::SCAN_LEFT;
using platform::pc::SCAN_RIGHT;
constexpr std::uint64_t RUN_PS = 60'000'000'000'000;  // a simulated minute of measuring
constexpr double JITTER_NS = 15.0;                   // about the most the simulated edges carry at 4.4 MHz
constexpr std::int64_t LOG_START_MS = 1'767'225'600'000;  // 2026-01-01T00:00:00.000Z, so that runs repeat
constexpr long EXAMPLE_PROCESS_ID = 4242;                 // the run's label, fixed as its start
constexpr const char* NOMINAL_HZ = "4433619";

// From the main menu: the gate time down to 0.1 s, then Measure; after a
// simulated minute, back and End.
void nextStep(platform::ScriptedConsole& console, platform::sim::SimulatedPc& pc, int poll)
{
    if (poll == 1) {
        // The first DOWN and RIGHT open the gate time, three DOWNs move within it and LEFT
        // returns; one more DOWN makes two from the first menu item, which is Measure, and RIGHT
        // enters it.
        for (std::uint8_t scan : {SCAN_DOWN, SCAN_RIGHT, SCAN_DOWN, SCAN_DOWN, SCAN_DOWN, SCAN_LEFT, SCAN_DOWN, SCAN_RIGHT})
            console.pressExtended(scan);
    } else if (pc.nowPs() < RUN_PS) {
        console.gap();
    } else if (poll % 2 == 1) {
        console.gap();  // after a calibration: measure once more, so the last pass is whole
    } else {
        console.pressExtended(SCAN_LEFT);
        // Seven steps lead from Measure to End, the same distance pressLeaveAndEnd uses; a change
        // to the menu's items affects both.
        for (int i = 0; i < 7; ++i) console.pressExtended(SCAN_DOWN);
        console.pressExtended(SCAN_RIGHT);
    }
}

// The counter's run with the log in `logPath`.
bool logRun(const std::filesystem::path& logPath)
{
    platform::sim::SimSettings settings;
    // Zero leaves the simulation unpaced, so the simulated minute is not waited out in real time.
    settings.speed = 0.0;
    settings.jitterNs = JITTER_NS;
    platform::sim::SimulatedPc pc(settings);
    platform::ScriptedConsole console;
    int polls = 0;
    // The callback holds pc by reference to read simulated time, and counts polls from 1.
    console.onEmpty = [&](platform::ScriptedConsole& keys) { nextStep(keys, pc, ++polls); };
    platform::setBus(&pc);
    platform::setConsole(&console);
    platform::screen().reset();
    const char* argv[] = {"lptfreq", "10000000"};
    bool logged = false;
    std::FILE* file = std::fopen(logPath.c_str(), "w");
    if (app::startUp(2, argv) == app::STARTUP_CONTINUE && file != nullptr &&
        readinglog::beginReadingLog(file, logPath.c_str(), LOG_START_MS, pc.clockNs())) {
        readinglog::runLabel.run = readinglog::runIdentifier(LOG_START_MS, EXAMPLE_PROCESS_ID);
        try {
            ui::runMainMenu();
            // Reached only when the menu returns normally; a run cut short by ScriptEnded, or one
            // that wrote no lines, does not count as logged.
            logged = readinglog::readingLog.linesWritten > 0;
        } catch (const platform::ScriptEnded&) {
        }
    }
    // The close comes first in the condition so that it runs even after a failed run, and a failed
    // close turns a good run into a failure.
    logged = readinglog::closeReadingLog() == 0 && logged;
    platform::setConsole(nullptr);
    platform::setBus(nullptr);
    return logged;
}

}  // namespace

std::string statsExampleReport(const std::filesystem::path& folder, const std::filesystem::path* svg)
{
    const std::filesystem::path logPath = folder / "readings.csv";
    if (!logRun(logPath)) {
        std::fprintf(stderr, "the logged run of the statistics example did not complete\n");
        std::filesystem::remove(logPath);
        return "";
    }
    std::vector<std::string> arguments = {"--nominal", NOMINAL_HZ};
    if (svg != nullptr) arguments.insert(arguments.end(), {"--svg", svg->string()});
    arguments.push_back(logPath.string());
    std::ostringstream report;
    const int status = stats::runStatsCommand(arguments, std::cin, report, std::cerr);
    // Removed before the status is looked at, so the log does not stay behind when the command
    // fails.
    std::filesystem::remove(logPath);
    return status == stats::STATS_OK ? report.str() : "";
}

bool writeStatsExample(const std::filesystem::path& folder)
{
    const std::filesystem::path svgPath = folder / "stats.svg";
    std::cout << "$ lptfreq-stats --nominal " << NOMINAL_HZ << " --svg " << svgPath.string() << " readings.csv\n";
    const std::string report = statsExampleReport(folder, &svgPath);
    std::cout << report;
    std::cout.flush();
    if (report.empty()) return false;
    std::printf("wrote %s\n", svgPath.string().c_str());
    return true;
}

}  // namespace tools
