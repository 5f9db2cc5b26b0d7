// A timer that does not count must not hold a measurement forever: with
// interrupts off (on real ports, top real-time priority) nothing else runs.

#include "measurement_fixture.h"
#include "measure/measurement.h"
#include "measure/measurement_record.h"
#include "platform/pc_hardware.h"
#include "platform/sim/exact_rate.h"

namespace {

using testing_support::MeasurementTest;
using namespace measure;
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

private:
    platform::sim::SimulatedPc& pc_;
    Fault fault_;
};

struct DeadTimerCase {
    const char* name;
    FaultyTimerBus::Fault fault;
    double clockPpm;
    double signalHz;
    float gateSeconds;
};

class DeadTimer : public MeasurementTest, public ::testing::WithParamInterface<DeadTimerCase> {};

// Two million accesses of 1 us without a wrap, and at most one wait beyond.
constexpr double GIVE_UP_SECONDS = 3.1;

TEST_P(DeadTimer, EndsAtZeroHardwareAtRest)
{
    const DeadTimerCase& c = GetParam();
    app::state.gateSeconds = c.gateSeconds;
    simSettings.signalHz = c.signalHz;
    simSettings.clockPpm = c.clockPpm;
    bootPc();
    FaultyTimerBus faulty(*pc, c.fault);
    platform::setBus(&faulty);

    EXPECT_EQ(measureFrequency(INPUT_RANGE_LOW), 0.0f);
    EXPECT_EQ(app::state.measurementResult, 0.0f);
    EXPECT_EQ(lastMeasurements[INPUT_RANGE_LOW].end, END_TIMER_DEAD);
    EXPECT_LT(static_cast<double>(pc->nowPs()) / PS_PER_SECOND, GIVE_UP_SECONDS);
    EXPECT_TRUE(pc->interruptsEnabled());
    EXPECT_EQ(pc->readPort(pc::PORT_SYSTEM_CONTROL) & (pc::SYSTEM_TIMER2_GATE | pc::SYSTEM_SPEAKER_DATA), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeadTimer,
    ::testing::Values(
        DeadTimerCase{"data_port_reads_ff_while_counting", FaultyTimerBus::DATA_PORT_READS_FF, 0.0, 1000.0, 1.0f},
        DeadTimerCase{"data_port_reads_ff_without_signal", FaultyTimerBus::DATA_PORT_READS_FF, 0.0, 0.0, 1.0f},
        DeadTimerCase{"gate_never_reaches_the_timer", FaultyTimerBus::GATE_NEVER_REACHES_TIMER, 0.0, 1000.0, 0.1f},
        DeadTimerCase{"clock_almost_stopped_counting", FaultyTimerBus::NONE, -999999.0, 20000.0, 20.0f},
        DeadTimerCase{"clock_almost_stopped_no_signal", FaultyTimerBus::NONE, -999999.0, 0.0, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

using CountingTimer = MeasurementTest;

// The bound never cuts a measurement with a counting timer short: on the
// fastest port the simulation allows, a timer cycle takes the most accesses.
TEST_F(CountingTimer, OnTheFastestPortIsNotTakenAsDead)
{
    app::state.gateSeconds = 0.5f;
    simSettings.ioNs = 100.0;
    simSettings.signalHz = 0.0;
    bootPc();
    EXPECT_EQ(measureFrequency(INPUT_RANGE_LOW), 0.0f);
    EXPECT_EQ(lastMeasurements[INPUT_RANGE_LOW].end, END_NO_SIGNAL);
    simSettings.signalHz = 19500.0;
    bootPc();
    EXPECT_NEAR(measureFrequency(INPUT_RANGE_LOW), 19500.0, 19500.0 * 60e-6);
    EXPECT_EQ(lastMeasurements[INPUT_RANGE_LOW].end, END_COMPLETE);
}

// An input whose period is a little longer than a timer cycle: the timer
// counts, but once-per-period polls see almost none of its wraps, so the
// gate cannot close. That is the input below its range, not a dead timer;
// and a dead timer under the slowest input in range is still a dead timer.
struct UnseenWrapsCase {
    const char* name;
    FaultyTimerBus::Fault fault;
    double signalHz;
    double ioNs;
    MeasurementEnd end;
};

class UnseenWraps : public MeasurementTest, public ::testing::WithParamInterface<UnseenWrapsCase> {};

TEST_P(UnseenWraps, TellBelowRangeFromDeadTimer)
{
    const UnseenWrapsCase& c = GetParam();
    app::state.gateSeconds = 0.1f;
    simSettings.signalHz = c.signalHz;
    simSettings.ioNs = c.ioNs;
    bootPc();
    FaultyTimerBus faulty(*pc, c.fault);
    platform::setBus(&faulty);

    EXPECT_EQ(measureFrequency(INPUT_RANGE_LOW), 0.0f);
    EXPECT_EQ(lastMeasurements[INPUT_RANGE_LOW].end, c.end);
    EXPECT_TRUE(pc->interruptsEnabled());
    EXPECT_EQ(pc->readPort(pc::PORT_SYSTEM_CONTROL) & (pc::SYSTEM_TIMER2_GATE | pc::SYSTEM_SPEAKER_DATA), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnseenWraps,
    ::testing::Values(
        UnseenWrapsCase{"period_just_over_a_cycle", FaultyTimerBus::NONE, 18.0, 1000.0, END_UNDER_RANGE},
        UnseenWrapsCase{"just_over_a_cycle_fastest_port", FaultyTimerBus::NONE, 18.0, 100.0, END_UNDER_RANGE},
        UnseenWrapsCase{"period_two_cycles", FaultyTimerBus::NONE, 9.1, 1000.0, END_UNDER_RANGE},
        UnseenWrapsCase{"dead_slowest_in_fastest_port", FaultyTimerBus::DATA_PORT_READS_FF, 20.0, 100.0,
                        END_TIMER_DEAD},
        UnseenWrapsCase{"dead_timer_slowest_input", FaultyTimerBus::DATA_PORT_READS_FF, 20.0, 1000.0,
                        END_TIMER_DEAD}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
