// Soak: the measurement screen left running on the simulated PC, flat out,
// with the shortest gate, for the given number of minutes of wall time.
// Prints the readings taken, how many fell outside the method's bound, and
// the resident memory at the start and at the end.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "state/counter_state.h"
#include "measure/gate_timer.h"
#include "measure/measurement.h"
#include "platform/pc_hardware.h"
#include "platform/testing/scripted_console.h"
#include "platform/sim/simulated_pc.h"
#include "ui/main_screen.h"
#include "ui/measurement_screen.h"

namespace {

constexpr double SIGNAL_HZ = 4433619.0;
constexpr double REFERENCE_HZ = 10000000.0;
constexpr double IO_SECONDS = 1e-6;
constexpr double CLOCK_PPM = 40.0;
constexpr double TICK_SECONDS = 88.0 / 105e6 / (1.0 + CLOCK_PPM * 1e-6);
using platform::pc::SCAN_LEFT;

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The bound of one timed interval: a timer tick and a port access at each end.
double intervalBound(double seconds) { return 2.0 * (TICK_SECONDS + IO_SECONDS) / seconds; }

double timedSeconds(const counter::MeasurementRecord& record) { return record.ticks * TICK_SECONDS; }

// The one argument, the minutes of wall time to run: a positive number.
std::optional<double> soakMinutes(int argc, char** argv)
{
    if (argc != 2) return std::nullopt;
    char* end = nullptr;
    const double minutes = std::strtod(argv[1], &end);
    if (end == argv[1] || *end != '\0' || !std::isfinite(minutes) || minutes <= 0) return std::nullopt;
    return minutes;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<double> given = soakMinutes(argc, argv);
    if (!given) {
        std::fprintf(stderr,
                     "usage: soak MINUTES\n"
                     "Runs the measurement screen on the simulated PC, flat out with the 0.1 s gate, for MINUTES\n"
                     "minutes of wall time (e.g. 10 or 0.5), then prints the readings, those outside the\n"
                     "method's bound and the resident memory at the start and the end.\n");
        return 2;
    }
    const double minutes = *given;
    platform::sim::SimSettings settings;
    settings.speed = 0.0;
    settings.signalHz = SIGNAL_HZ;
    settings.referenceHz = REFERENCE_HZ;
    settings.clockPpm = CLOCK_PPM;
    platform::sim::SimulatedPc pc(settings);
    platform::ScriptedConsole keys;
    platform::setBus(&pc);
    platform::setConsole(&keys);

    counter::resetCounterState();
    counter::state.statusPort = 0x379;
    counter::state.expectedReferenceHz = REFERENCE_HZ / platform::pc::REFERENCE_DIVIDER;
    counter::state.gateIndex = 0;
    ui::copyRangeNames();
    ui::drawMainScreen();

    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double, std::ratio<60>>(minutes);
    long rssStart = -1;  // taken after the first reading, once every page in use is touched
    long readings = 0, outside = 0;
    double referenceBound = 0.0, worstRatio = 0.0;
    bool afterReading = false;  // drains alternate: after calibrating, after reading
    keys.onEmpty = [&](platform::ScriptedConsole& console) {
        if (afterReading) {
            if (++readings == 1) rssStart = residentKb();
            const counter::MeasurementRecord& signal =
                counter::state.measurements[static_cast<std::size_t>(counter::state.rangeIndex)];
            const double error = std::fabs(signal.classicHz - SIGNAL_HZ) / SIGNAL_HZ;
            const double ratio = error / (referenceBound + intervalBound(timedSeconds(signal)));
            if (ratio > 1.0) ++outside;
            if (ratio > worstRatio) worstRatio = ratio;
        } else {
            referenceBound = intervalBound(timedSeconds(counter::state.measurements[measure::INPUT_REFERENCE]));
        }
        afterReading = !afterReading;
        if (!afterReading && std::chrono::steady_clock::now() >= end) console.pressExtended(SCAN_LEFT);
        else console.gap();
    };
    ui::runMeasurement();
    const long rssEnd = residentKb();
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("wall-seconds: %.1f\n", wallSeconds);
    std::printf("simulated-seconds: %.1f\n", static_cast<double>(pc.nowPs()) * 1e-12);
    std::printf("readings: %ld\n", readings);
    std::printf("outside-bound: %ld\n", outside);
    std::printf("worst-error-to-bound: %.3f\n", worstRatio);
    std::printf("interrupts-on-at-end: %s\n", pc.interruptsEnabled() ? "yes" : "no");
    std::printf("rss-start-kb: %ld\n", rssStart);
    std::printf("rss-end-kb: %ld\n", rssEnd);
    std::printf("rss-growth-kb: %ld\n", rssEnd - rssStart);
    platform::setBus(nullptr);
    platform::setConsole(nullptr);
    return outside == 0 ? 0 : 1;
}
