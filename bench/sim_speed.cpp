// How fast the simulated PC answers the counter's tightest loop: status
// register reads through the Bus, counting falling edges of one input, as
// the edge-counting measurement does. The same loop against a stub bus that
// returns a constant gives the cost of the loop and the virtual call alone.
//
// Prints reads per second for both, their cost ratio and the real-time factor
// (simulated seconds per wall second) at 1 us per port access.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "platform/bus.h"
#include "platform/pc_hardware.h"
#include "platform/sim/simulated_pc.h"

namespace {

namespace pc = platform::pc;
using platform::sim::SimSettings;
using platform::sim::SimulatedPc;

constexpr std::uint16_t LPT_BASE = 0x378;
constexpr std::uint16_t STATUS_PORT = LPT_BASE + pc::LPT_STATUS_OFFSET;
constexpr double IO_NS = 1000.0;
constexpr std::uint64_t READS = 200000000;  // 200 simulated seconds at 1 us a read

// A bus whose status register never changes.
class StubBus final : public platform::Bus {
public:
    explicit StubBus(std::uint8_t value) : value_(value) {}
    std::uint8_t readPort(std::uint16_t) override { return value_; }
    void writePort(std::uint16_t, std::uint8_t value) override { value_ = value; }
    std::uint16_t readBiosWord(std::uint16_t, std::uint16_t) override { return LPT_BASE; }
    void disableInterrupts() override {}
    void enableInterrupts() override {}

private:
    std::uint8_t value_;
};

struct LoopResult {
    std::uint64_t fallingEdges;
    double seconds;
};

// The measurement's inner loop: read the status, count the input's falling edges.
__attribute__((noinline)) LoopResult countFallingEdges(platform::Bus& bus, std::uint8_t bit, std::uint64_t reads)
{
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t edges = 0;
    bool wasHigh = (bus.readPort(STATUS_PORT) & bit) != 0;
    for (std::uint64_t i = 1; i < reads; ++i) {
        const bool high = (bus.readPort(STATUS_PORT) & bit) != 0;
        edges += wasHigh && !high;
        wasHigh = high;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {edges, elapsed.count()};
}

// Runs the loop on `bus` through platform::bus(), which the compiler cannot
// see through, so the call stays virtual.
LoopResult runOn(platform::Bus& bus, std::uint8_t bit, std::uint64_t reads)
{
    platform::setBus(&bus);
    return countFallingEdges(platform::bus(), bit, reads);
}

SimSettings benchSettings(double signalHz)
{
    SimSettings settings;
    settings.signalHz = signalHz;
    settings.ioNs = IO_NS;
    settings.speed = 0;
    settings.lptBase = LPT_BASE;
    return settings;
}

void report(const char* name, std::uint64_t reads, const LoopResult& result)
{
    std::printf("%-34s %8.1f M reads/s  %6.2f ns/read  %llu falling edges\n", name, reads / result.seconds / 1e6,
                result.seconds / static_cast<double>(reads) * 1e9, static_cast<unsigned long long>(result.fallingEdges));
}

}  // namespace

int main(int argc, char**)
{
    // The stub's constant depends on the command line, so it is not known at compile time.
    StubBus stub(static_cast<std::uint8_t>(0x7F + argc));
    const LoopResult stubResult = runOn(stub, pc::STATUS_SIGNAL_UNDIVIDED, READS);
    report("stub bus", READS, stubResult);

    SimulatedPc worst(benchSettings(19500.0));
    const LoopResult simResult = runOn(worst, pc::STATUS_SIGNAL_UNDIVIDED, READS);
    report("sim, 19.5 kHz on /1, bit 0x08", READS, simResult);
    std::printf("%-34s %llu falling edges in %.0f simulated s\n", "  expected", 19500ULL * READS / 1000000,
                worst.nowPs() / 1e12);

    SimulatedPc fast(benchSettings(4433619.0));
    report("sim, 4.433619 MHz, bit 0x10", READS / 4, runOn(fast, pc::STATUS_SIGNAL_DIV64, READS / 4));

    SimSettings jittered = benchSettings(19500.0);
    jittered.jitterNs = 50;
    SimulatedPc jitter(jittered);
    report("sim, 19.5 kHz, 50 ns jitter", READS / 4, runOn(jitter, pc::STATUS_SIGNAL_UNDIVIDED, READS / 4));

    const double ratio = simResult.seconds / stubResult.seconds;
    const double realtimeFactor = static_cast<double>(READS) * IO_NS * 1e-9 / simResult.seconds;
    std::printf("sim-vs-stub: %.2f\n", ratio);
    std::printf("realtime-factor: %.0f\n", realtimeFactor);
    return 0;
}
