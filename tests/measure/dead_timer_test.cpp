// A timer that does not count must not hold a measurement forever: with
// interrupts off (on real ports, top real-time priority) nothing else runs.

#include "measurement_fixture.h"
#include "measure/measurement.h"
#include "state/measurement_record.h"
#include "platform/pc_hardware.h"
#include "platform/sim/exact_rate.h"
#include "ui/counter_measurements.h"

namespace {

using ui::measureFrequency;
using testing_support::MeasurementTest;
using namespace measure;
using namespace counter;
namespace pc = platform::pc;

using platform::sim::PS_PER_SECOND;

// The simulated PC with one fault between the counter and the timer.
class FaultyTimerBus : public platform::Bus {
public:
    enum Fault { NONE, DATA_PORT_READS_FF, GATE_NEVER_REACHES_TIMER };

    FaultyTimerBus(platform::sim::SimulatedPc& pc, Fault fault) : pc_(pc), fault_(fault) {}
    std::uint8_t readPort(std::uint16_t port) override
    {
        const std::uint8_t value = pc_.readPort(port);
        return fault_ == DATA_PORT_READS_FF && port == pc::PORT_TIMER_CHANNEL2 ? 0xFF : value;
    }
    void writePort(std::uint16_t port, std::uint8_t value) override
    {
        if (fault_ == GATE_NEVER_REACHES_TIMER && port == pc::PORT_SYSTEM_CONTROL)
            value = static_cast<std::uint8_t>(value & ~pc::SYSTEM_TIMER2_GATE);
        pc_.writePort(port, value);
    }
    std::uint16_t readBiosWord(std::uint16_t segment, std::uint16_t offset) override
    {
        return pc_.readBiosWord(segment, offset);
    }
    void disableInterrupts() override { pc_.disableInterrupts(); }
    void enableInterrupts() override { pc_.enableInterrupts(); }
    std::uint64_t clockNs() override { return pc_.clockNs(); }
    void pauseNs(std::uint64_t ns) override { pc_.pauseNs(ns); }

private:
    platform::sim::SimulatedPc& pc_;
    Fault fault_;
};

// No wrap of the timer seen for the bound's accesses: the measurement ends
// with 0 and the hardware at rest. A timer that does not count is dead; an
// input whose period is a little longer than a timer cycle hides the wraps
// of a timer that counts (polled once per period, it sees almost none), and
// that is the input below its range; a dead timer under the slowest input in
// range is still a dead timer.
struct NoWrapCase {
    const char* name;
    FaultyTimerBus::Fault fault;
    double clockPpm;
    double signalHz;
    float gateSeconds;
    double ioNs;
    MeasurementEnd end;
};

class NoWrapSeen : public MeasurementTest, public ::testing::WithParamInterface<NoWrapCase> {};

// Two million accesses of 1 us without a wrap, and at most one wait beyond.
constexpr double GIVE_UP_SECONDS = 3.1;

TEST_P(NoWrapSeen, EndsAtZeroHardwareAtRest)
{
    const NoWrapCase& c = GetParam();
    counter::state.gateSeconds = c.gateSeconds;
    simSettings.signalHz = c.signalHz;
    simSettings.clockPpm = c.clockPpm;
    simSettings.ioNs = c.ioNs;
    bootPc();
    FaultyTimerBus faulty(*pc, c.fault);
    platform::setBus(&faulty);

    EXPECT_EQ(measureFrequency(INPUT_RANGE_LOW), 0.0f);
    EXPECT_EQ(counter::state.measurements[INPUT_RANGE_LOW].classicHz, 0.0);
    EXPECT_EQ(counter::state.measurements[INPUT_RANGE_LOW].end, c.end);
    EXPECT_LT(static_cast<double>(pc->nowPs()) / PS_PER_SECOND, GIVE_UP_SECONDS);
    EXPECT_TRUE(pc->interruptsEnabled());
    EXPECT_EQ(pc->readPort(pc::PORT_SYSTEM_CONTROL) & (pc::SYSTEM_TIMER2_GATE | pc::SYSTEM_SPEAKER_DATA), 0);
}

constexpr auto FF = FaultyTimerBus::DATA_PORT_READS_FF;
constexpr auto NO_FAULT = FaultyTimerBus::NONE;

INSTANTIATE_TEST_SUITE_P(
    Table, NoWrapSeen,
    ::testing::Values(
        NoWrapCase{"data_port_reads_ff_while_counting", FF, 0.0, 1000.0, 1.0f, 1000.0, END_TIMER_DEAD},
        NoWrapCase{"data_port_reads_ff_without_signal", FF, 0.0, 0.0, 1.0f, 1000.0, END_TIMER_DEAD},
        NoWrapCase{"gate_never_reaches_the_timer", FaultyTimerBus::GATE_NEVER_REACHES_TIMER, 0.0, 1000.0, 0.1f,
                   1000.0, END_TIMER_DEAD},
        NoWrapCase{"clock_almost_stopped_counting", NO_FAULT, -999999.0, 20000.0, 20.0f, 1000.0, END_TIMER_DEAD},
        NoWrapCase{"clock_almost_stopped_no_signal", NO_FAULT, -999999.0, 0.0, 0.1f, 1000.0, END_TIMER_DEAD},
        NoWrapCase{"dead_slowest_input", FF, 0.0, 20.0, 0.1f, 1000.0, END_TIMER_DEAD},
        NoWrapCase{"dead_slowest_input_fastest_port", FF, 0.0, 20.0, 0.1f, 100.0, END_TIMER_DEAD},
        NoWrapCase{"period_just_over_a_cycle", NO_FAULT, 40.0, 18.0, 0.1f, 1000.0, END_UNDER_RANGE},
        NoWrapCase{"just_over_a_cycle_fastest_port", NO_FAULT, 40.0, 18.0, 0.1f, 100.0, END_UNDER_RANGE},
        NoWrapCase{"period_two_cycles", NO_FAULT, 40.0, 9.1, 0.1f, 1000.0, END_UNDER_RANGE}),
    [](const auto& info) { return std::string(info.param.name); });

using CountingTimer = MeasurementTest;

// The bound never cuts a measurement with a counting timer short: on the
// fastest port the simulation allows, a timer cycle takes the most accesses.
TEST_F(CountingTimer, OnTheFastestPortIsNotTakenAsDead)
{
    counter::state.gateSeconds = 0.5f;
    simSettings.ioNs = 100.0;
    simSettings.signalHz = 0.0;
    bootPc();
    EXPECT_EQ(measureFrequency(INPUT_RANGE_LOW), 0.0f);
    EXPECT_EQ(counter::state.measurements[INPUT_RANGE_LOW].end, END_NO_SIGNAL);
    simSettings.signalHz = 19500.0;
    bootPc();
    EXPECT_NEAR(measureFrequency(INPUT_RANGE_LOW), 19500.0, 19500.0 * 60e-6);
    EXPECT_EQ(counter::state.measurements[INPUT_RANGE_LOW].end, END_COMPLETE);
}

}  // namespace
