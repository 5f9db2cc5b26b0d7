// The bound of one timed interval T is one timer tick plus one port access at
// each end, 2 (tick + access) / T; a reading after calibration carries the
// bound of its signal interval and of its reference interval.
#include "bench/accuracy_sweep.h"

#include <cstdint>

#include "app/counter_state.h"
#include "measure/calibration.h"
#include "measure/measurement.h"
#include "platform/sim/simulated_pc.h"

namespace bench {

namespace {

constexpr double IO_NS = 1000.0;
constexpr double REFERENCE_HZ = 10000000.0;
constexpr double REFERENCE_DIVIDER = 1024.0;
constexpr double TIMER_HZ = 105e6 / 88.0 * (1.0 + SWEEP_CLOCK_PPM * 1e-6);
constexpr std::uint16_t STATUS_PORT = 0x379;  // LPT1 status register: the divider board's inputs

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

// One reading after calibration and one without correction, on a new PC.
AccuracyRow measureOnce(const Range& range, double frequency, int gate)
{
    platform::sim::SimSettings settings;
    settings.signalHz = frequency;
    settings.referenceHz = REFERENCE_HZ;
    settings.clockPpm = SWEEP_CLOCK_PPM;
    settings.ioNs = IO_NS;
    settings.speed = 0.0;
    platform::sim::SimulatedPc pc(settings);
    platform::setBus(&pc);
    app::resetCounterState();
    app::state.statusPort = STATUS_PORT;
    app::state.expectedReferenceHz = REFERENCE_HZ / REFERENCE_DIVIDER;
    app::state.gateSeconds = app::gateTimes[gate];

    measure::calibrateReference();
    const double referenceBound = intervalBoundPpm(periodsCounted(), REFERENCE_HZ / REFERENCE_DIVIDER);
    const float reading = measure::measureFrequency(range.kind);
    const double signalBound = intervalBoundPpm(periodsCounted(), frequency / range.prescale);
    app::state.correction = 1.0f;
    const float uncorrected = measure::measureFrequency(range.kind);
    platform::setBus(nullptr);

    return AccuracyRow{range.kind,
                       static_cast<double>(app::gateTimes[gate]),
                       frequency,
                       static_cast<double>(reading),
                       errorPpm(reading, frequency),
                       referenceBound + signalBound,
                       errorPpm(uncorrected, frequency)};
}

}  // namespace

std::vector<AccuracyRow> runAccuracySweep()
{
    std::vector<AccuracyRow> rows;
    for (const Range& range : RANGES)
        for (double frequency : range.frequencies)
            for (int gate = 0; gate < app::GATE_TIME_COUNT; ++gate) rows.push_back(measureOnce(range, frequency, gate));
    return rows;
}

}  // namespace bench
