// Accuracy sweep on the simulated PC: every range, every gate time, several
// frequencies per range, one reading each after calibration against an exact
// reference, on a PC whose timer clock runs 40 ppm fast. Prints a table of
// the errors beside the method's bound and the uncorrected errors.
//
// The bound of one timed interval T is one timer tick plus one port access at
// each end, 2 (tick + access) / T; a reading after calibration carries the
// bound of its signal interval and of its reference interval.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/counter_state.h"
#include "measure/calibration.h"
#include "measure/measurement.h"
#include "platform/sim/simulated_pc.h"

namespace {

constexpr double CLOCK_PPM = 40.0;
constexpr double IO_NS = 1000.0;
constexpr double REFERENCE_HZ = 10000000.0;
constexpr double REFERENCE_DIVIDER = 1024.0;
constexpr double TIMER_HZ = 105e6 / 88.0 * (1.0 + CLOCK_PPM * 1e-6);

struct Range {
    measure::InputKind kind;
    double prescale;
    std::vector<double> frequencies;
};

const Range RANGES[] = {
    {measure::INPUT_RANGE_LOW, 1, {20.0, 137.5, 1234.567, 9876.5, 20000.0}},
    {measure::INPUT_RANGE_MIDDLE, 64, {2000.0, 12345.6, 98765.4, 443361.9, 1000000.0}},
    {measure::INPUT_RANGE_HIGH, 4096, {100000.0, 1234567.0, 4433619.0, 27000000.0, 80000000.0}},
};

std::uint32_t periodsCounted() { return measure::countHigh * 65536u + measure::countLow; }

// The bound of one interval of `periods` whole periods at `portHz`, in ppm.
double intervalBoundPpm(std::uint32_t periods, double portHz)
{
    const double seconds = periods / portHz;
    return 2.0 * (1.0 / TIMER_HZ + IO_NS * 1e-9) / seconds * 1e6;
}

double errorPpm(double reading, double truth) { return (reading - truth) / truth * 1e6; }

}  // namespace

int main()
{
    std::printf("%-5s %6s %14s %16s %10s %10s %7s %12s\n", "range", "gate", "true Hz", "reading Hz", "error ppm",
                "bound ppm", "ratio", "uncorr. ppm");
    double worstRatio = 0.0;
    double worstUncorrected = 0.0;
    for (const Range& range : RANGES) {
        for (double frequency : range.frequencies) {
            for (int gate = 0; gate < app::GATE_TIME_COUNT; ++gate) {
                platform::sim::SimSettings settings;
                settings.signalHz = frequency;
                settings.referenceHz = REFERENCE_HZ;
                settings.clockPpm = CLOCK_PPM;
                settings.ioNs = IO_NS;
                settings.speed = 0.0;
                platform::sim::SimulatedPc pc(settings);
                platform::setBus(&pc);
                app::resetCounterState();
                app::state.statusPort = 0x379;
                app::state.expectedReferenceHz = REFERENCE_HZ / REFERENCE_DIVIDER;
                app::state.gateSeconds = app::gateTimes[gate];

                measure::calibrateReference();
                const double referenceBound = intervalBoundPpm(periodsCounted(), REFERENCE_HZ / REFERENCE_DIVIDER);
                const float reading = measure::measureFrequency(range.kind);
                const double signalBound = intervalBoundPpm(periodsCounted(), frequency / range.prescale);
                app::state.correction = 1.0f;
                const float uncorrected = measure::measureFrequency(range.kind);

                const double error = errorPpm(reading, frequency);
                const double bound = referenceBound + signalBound;
                const double ratio = std::fabs(error) / bound;
                worstRatio = std::max(worstRatio, ratio);
                worstUncorrected = std::max(worstUncorrected, std::fabs(errorPpm(uncorrected, frequency)));
                std::printf("%-5d %6.1f %14.3f %16.3f %10.3f %10.3f %7.3f %12.3f\n", range.kind,
                            static_cast<double>(app::gateTimes[gate]), frequency, static_cast<double>(reading), error,
                            bound, ratio, errorPpm(uncorrected, frequency));
            }
        }
    }
    platform::setBus(nullptr);
    std::printf("worst-uncorrected-error-ppm: %.3f\n", worstUncorrected);
    std::printf("worst-error-to-bound: %.3f\n", worstRatio);
    return worstRatio <= 1.0 ? 0 : 1;
}
