// How fast the simulated PC runs the counter's real measurement: for each
// (range, frequency) case, one calibration on the reference input and one
// measurement of the signal through measureInput, flat out (speed 0),
// with the jitter settings off and on. The figure is the real-time factor:
// simulated seconds per wall second.
//
// The same measurement against a stub bus, whose status lines toggle at every
// read and whose timer steps a fixed amount at every latch, gives the cost of
// the loop and the virtual call alone; sim-vs-stub is the slowest case's cost
// per port access over the stub's.
//
// Every figure is the median of several repetitions, the stub's included, so
// a busy moment of a shared machine does not set it.
//
//     sim_speed [GATE_SECONDS [REPETITIONS]]    (defaults 2 and 5)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "measure/calibration.h"
#include "measure/measurement.h"
#include "platform/bus.h"
#include "platform/pc_hardware.h"
#include "platform/sim/simulated_pc.h"

namespace {

namespace pc = platform::pc;
using platform::sim::SimSettings;
using platform::sim::SimulatedPc;

constexpr std::uint16_t LPT_BASE = 0x378;
constexpr double IO_NS = 1000.0;
constexpr double REFERENCE_HZ = 10000000.0;
constexpr double EDGE_JITTER_NS = 20.0;  // "jitter on": each edge, clamped for fast signals ...
constexpr double IO_JITTER_NS = 200.0;   // ... and each port access

struct Case {
    const char* name;
    measure::InputKind range;
    double signalHz;
};

// The bottom of each range, its middle and its top (or near it: 19.5 kHz is
// the fastest the lowest range sees without aliasing at 1 us per read).
const Case CASES[] = {
    {"20 Hz, lowest range", measure::INPUT_RANGE_LOW, 20.0},
    {"1 kHz, lowest range", measure::INPUT_RANGE_LOW, 1000.0},
    {"19.5 kHz, lowest range", measure::INPUT_RANGE_LOW, 19500.0},
    {"2 kHz, middle range", measure::INPUT_RANGE_MIDDLE, 2000.0},
    {"443.3619 kHz, middle range", measure::INPUT_RANGE_MIDDLE, 443361.9},
    {"1 MHz, middle range", measure::INPUT_RANGE_MIDDLE, 1000000.0},
    {"100 kHz, highest range", measure::INPUT_RANGE_HIGH, 100000.0},
    {"4.433619 MHz, highest range", measure::INPUT_RANGE_HIGH, 4433619.0},
    {"80 MHz, highest range", measure::INPUT_RANGE_HIGH, 80000000.0},
};

// A bus that costs nothing: every status read toggles every line, so each
// wait for an edge ends at its first read, and every latch command moves the
// timer on by the ticks that the stub's accesses would take on a real PC.
class StubBus final : public platform::Bus {
public:
    std::uint8_t readPort(std::uint16_t port) override
    {
        ++accesses_;
        if (port == LPT_BASE + pc::LPT_STATUS_OFFSET) return status_ = static_cast<std::uint8_t>(~status_);
        if (port == pc::PORT_TIMER_CHANNEL2) {
            const auto byte = static_cast<std::uint8_t>(highNext_ ? latched_ >> 8 : latched_ & 0xFF);
            highNext_ = !highNext_;
            return byte;
        }
        return systemControl_;
    }
    void writePort(std::uint16_t port, std::uint8_t value) override
    {
        ++accesses_;
        if (port == pc::PORT_SYSTEM_CONTROL) systemControl_ = value;
        if (port == pc::PORT_TIMER_CONTROL && value == pc::TIMER_CHANNEL2_LATCH) {
            count_ = static_cast<std::uint16_t>(count_ - TICKS_PER_LATCH);
            latched_ = count_;
        }
    }
    std::uint16_t readBiosWord(std::uint16_t, std::uint16_t) override { return LPT_BASE; }
    void disableInterrupts() override {}
    void enableInterrupts() override {}
    std::uint64_t accesses() const { return accesses_; }

private:
    // A period of the measurement loop is five accesses: about 6 ticks at 1 us each.
    static constexpr std::uint16_t TICKS_PER_LATCH = 6;
    std::uint8_t status_ = 0;
    std::uint8_t systemControl_ = 0;
    std::uint16_t count_ = 0xFFFF;
    std::uint16_t latched_ = 0xFFFF;
    bool highNext_ = false;
    std::uint64_t accesses_ = 0;
};

struct Run {
    double wallSeconds;
    double simulatedSeconds;  // 0 on the stub
    std::uint64_t accesses;
    float reading;
};

// One reading as the measurement screen takes it: calibrate, then measure.
float calibrateAndMeasure(platform::Bus& bus, measure::InputKind range, float gateSeconds)
{
    const measure::MeasurementSetup setup{LPT_BASE + pc::LPT_STATUS_OFFSET, range, gateSeconds};
    return static_cast<float>(measure::measureCalibrated(bus, setup, REFERENCE_HZ / pc::REFERENCE_DIVIDER).signal.classicHz);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Run runSimulated(const Case& c, bool jitter, float gateSeconds)
{
    SimSettings settings;
    settings.signalHz = c.signalHz;
    settings.referenceHz = REFERENCE_HZ;
    settings.ioNs = IO_NS;
    settings.jitterNs = jitter ? EDGE_JITTER_NS : 0.0;
    settings.ioJitterNs = jitter ? IO_JITTER_NS : 0.0;
    settings.speed = 0;
    settings.lptBase = LPT_BASE;
    SimulatedPc machine(settings);
    const auto start = std::chrono::steady_clock::now();
    const float reading = calibrateAndMeasure(machine, c.range, gateSeconds);
    const double wall = secondsSince(start);
    return {wall, static_cast<double>(machine.nowPs()) * 1e-12, machine.portAccesses(), reading};
}

Run runStub(float gateSeconds)
{
    StubBus stub;
    const auto start = std::chrono::steady_clock::now();
    const float reading = calibrateAndMeasure(stub, measure::INPUT_RANGE_LOW, gateSeconds);
    const double wall = secondsSince(start);
    return {wall, 0.0, stub.accesses(), reading};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double nsPerAccess(const Run& run) { return run.wallSeconds * 1e9 / static_cast<double>(run.accesses); }

struct Figures {
    double realtimeFactor;  // median
    double nsPerAccess;     // median
    float reading;          // the same in every repetition: the simulation is exact
};

template <typename RunOnce>
Figures medianOf(int repetitions, RunOnce runOnce)
{
    std::vector<double> factors;
    std::vector<double> costs;
    float reading = 0;
    for (int i = 0; i < repetitions; ++i) {
        const Run run = runOnce();
        factors.push_back(run.simulatedSeconds / run.wallSeconds);
        costs.push_back(nsPerAccess(run));
        reading = run.reading;
    }
    return {median(factors), median(costs), reading};
}

}  // namespace

int main(int argc, char** argv)
{
    const float gateSeconds = argc > 1 ? std::strtof(argv[1], nullptr) : 2.0f;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!(gateSeconds > 0.0f)) {
        std::fprintf(stderr, "usage: sim_speed [GATE_SECONDS [REPETITIONS]]\n");
        return 1;
    }
    std::printf("calibration + measurement, gate %.3g s, io 1 us, median of %d; jitter on: %g ns per edge, "
                "%g ns per access\n",
                static_cast<double>(gateSeconds), repetitions, EDGE_JITTER_NS, IO_JITTER_NS);

    const Figures stub = medianOf(repetitions, [&] { return runStub(gateSeconds); });
    std::printf("%-30s %-6s %10s %8.2f ns/access\n", "stub bus", "", "", stub.nsPerAccess);

    double slowestFactor = 0;
    double slowestCost = 0;
    for (const Case& c : CASES) {
        for (const bool jitter : {false, true}) {
            const Figures sim = medianOf(repetitions, [&] { return runSimulated(c, jitter, gateSeconds); });
            std::printf("%-30s %-6s %9.0fx %8.2f ns/access  reading %.3f Hz\n", c.name, jitter ? "jitter" : "exact",
                        sim.realtimeFactor, sim.nsPerAccess, static_cast<double>(sim.reading));
            if (slowestFactor == 0 || sim.realtimeFactor < slowestFactor) {
                slowestFactor = sim.realtimeFactor;
                slowestCost = sim.nsPerAccess;
            }
        }
    }
    std::printf("realtime-factor-min: %.0f\n", slowestFactor);
    std::printf("sim-vs-stub: %.2f\n", slowestCost / stub.nsPerAccess);
    return 0;
}
