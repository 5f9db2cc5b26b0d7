// Timer channel 2 as the counter drives it: mode 2, count 0xFFFF, gate from
// port 0x61, latch and LSB/MSB reads, all checked tick by tick against the
// exact 105/88 MHz clock.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace {

using namespace simtest;

constexpr std::uint8_t CONTROL_LSB_ONLY = 0x94;  // channel 2, LSB only, mode 2, binary
constexpr std::uint16_t FULL = 0xFFFF;
constexpr std::uint64_t PERIOD = 65535;  // ticks per cycle with count 0xFFFF

// Half a timer tick per access, so that a read can land in the very tick
// after a write.
SimSettings timerSettings()
{
    SimSettings settings = plainSettings();
    settings.ioNs = 500;
    return settings;
}

// A simulated PC with helpers for driving channel 2 the way the counter does.
class TimerRig {
public:
    explicit TimerRig(SimSettings settings = timerSettings())
        : machine(settings, wall), ioPs(static_cast<std::uint64_t>(settings.ioNs * PS_PER_NS))
    {
    }

    // Gate off, control word 0xB4, then the count LSB and MSB.
    void program(std::uint16_t count)
    {
        machine.writePort(pc::PORT_SYSTEM_CONTROL, 0);
        machine.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_MODE2_LSB_MSB);
        writeCount(count);
    }

    void writeCount(std::uint16_t count)
    {
        machine.writePort(pc::PORT_TIMER_CHANNEL2, static_cast<std::uint8_t>(count & 0xFF));
        machine.writePort(pc::PORT_TIMER_CHANNEL2, static_cast<std::uint8_t>(count >> 8));
    }

    // Sets the gate; returns the tick of the write, after which a rising edge loads.
    std::uint64_t setGate(bool on)
    {
        const std::uint64_t tick = ticksAt(machine.nowPs());
        machine.writePort(pc::PORT_SYSTEM_CONTROL, on ? pc::SYSTEM_TIMER2_GATE : 0);
        return tick;
    }
    // Turns the gate on at the start of the next tick; returns the load tick.
    std::uint64_t gateOn()
    {
        moveToTick(ticksAt(machine.nowPs()) + 1);
        return setGate(true) + 1;
    }

    // Moves the clock to `into` ps after the start of tick k.
    void moveToTick(std::uint64_t k, std::uint64_t into = 0) { advanceTo(machine, tickStartPs(k) + into); }
    void moveToLastPsOfTick(std::uint64_t k) { advanceTo(machine, tickStartPs(k + 1) - 1); }

    std::uint16_t readTwoBytes()
    {
        const std::uint16_t low = machine.readPort(pc::PORT_TIMER_CHANNEL2);
        const std::uint16_t high = machine.readPort(pc::PORT_TIMER_CHANNEL2);
        return static_cast<std::uint16_t>(high << 8 | low);
    }
    std::uint16_t latchAndRead()
    {
        machine.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_LATCH);
        return readTwoBytes();
    }
    bool out() { return (machine.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_TIMER2_OUT) != 0; }

    FakeWallClock wall;
    SimulatedPc machine;
    std::uint64_t ioPs;
};

struct CountCase {
    const char* name;
    std::uint64_t ticksAfterLoad;
    std::uint16_t expected;
};

class TimerCount : public ::testing::TestWithParam<CountCase> {};

// k clocks after the load clock the counter reads 0xFFFF - (k mod 65535),
// from the first picosecond of that tick to its last.
TEST_P(TimerCount, ReadsCountDownFromTheLoadTick)
{
    const CountCase& c = GetParam();
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "last ps of the tick" : "first ps of the tick");
        TimerRig rig;
        rig.program(FULL);
        const std::uint64_t load = rig.gateOn();
        if (atEnd)
            rig.moveToLastPsOfTick(load + c.ticksAfterLoad);
        else
            rig.moveToTick(load + c.ticksAfterLoad);
        EXPECT_EQ(rig.latchAndRead(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerCount,
    ::testing::Values(CountCase{"load", 0, 0xFFFF}, CountCase{"one", 1, 0xFFFE}, CountCase{"lsbBorrow", 0xFF, 0xFF00},
                      CountCase{"two", 65533, 2}, CountCase{"one_before_wrap", 65534, 1},
                      CountCase{"reload", 65535, 0xFFFF}, CountCase{"after_reload", 65536, 0xFFFE},
                      CountCase{"one_before_second_wrap", 2 * PERIOD - 1, 1},
                      CountCase{"many_periods", 300 * PERIOD + 1234, 0xFFFF - 1234}),
    [](const auto& info) { return std::string(info.param.name); });

// Polling as the counter does, every value read over two and a half cycles
// follows the formula, 0 never appears and the counter wraps every 65535 ticks.
TEST(Timer, PollingSeesEveryCycleOf65535Ticks)
{
    TimerRig rig;
    rig.program(FULL);
    const std::uint64_t load = rig.gateOn();
    rig.moveToTick(load);
    std::uint16_t previous = FULL;
    std::uint64_t wraps = 0;
    while (ticksAt(rig.machine.nowPs()) < load + 5 * PERIOD / 2) {
        const std::uint64_t tick = ticksAt(rig.machine.nowPs());
        const std::uint16_t value = rig.latchAndRead();
        ASSERT_EQ(value, FULL - (tick - load) % PERIOD) << "tick " << tick - load << " after the load";
        ASSERT_NE(value, 0);
        wraps += value > previous;
        previous = value;
    }
    EXPECT_EQ(wraps, 2u);
}

// The gate off holds the count; on again restarts it from 0xFFFF at the next
// clock rather than resuming. A count written with the gate off holds at N.
TEST(Timer, GateHoldsAndRestarts)
{
    TimerRig rig;
    rig.program(FULL);
    rig.moveToTick(ticksAt(rig.machine.nowPs()) + 5000);
    EXPECT_EQ(rig.latchAndRead(), FULL) << "loaded with the gate off";

    const std::uint64_t load = rig.gateOn();
    rig.moveToTick(load + 1000);
    rig.setGate(false);  // the write falls in tick load + 1000, the last one counted
    rig.moveToTick(load + 50000);
    EXPECT_EQ(rig.latchAndRead(), FULL - 1000);
    EXPECT_TRUE(rig.out());

    const std::uint64_t reload = rig.gateOn();
    EXPECT_EQ(rig.latchAndRead(), FULL - 1000) << "until the next clock";
    rig.moveToTick(reload + 5);
    EXPECT_EQ(rig.latchAndRead(), FULL - 5);
}

TEST(Timer, SecondLatchBeforeTheReadIsIgnored)
{
    TimerRig rig;
    rig.program(FULL);
    const std::uint64_t load = rig.gateOn();
    rig.moveToTick(load + 10);
    rig.machine.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_LATCH);
    rig.moveToTick(load + 500);
    EXPECT_EQ(rig.latchAndRead(), FULL - 10);
    rig.moveToTick(load + 700);
    EXPECT_EQ(rig.latchAndRead(), FULL - 700) << "the latch is free again once both bytes are read";
}

// A control word discards the pending latch and stops the counter until the
// count is written; the count then loads on the next clock.
TEST(Timer, ControlWordDiscardsLatchAndStopsTheCounter)
{
    TimerRig rig;
    rig.program(FULL);
    const std::uint64_t load = rig.gateOn();
    rig.moveToTick(load + 10);
    rig.machine.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_LATCH);
    rig.moveToTick(load + 100);
    rig.machine.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_MODE2_LSB_MSB);
    rig.moveToTick(load + 3000);
    EXPECT_EQ(rig.readTwoBytes(), FULL - 100) << "stopped at the control word";

    const std::uint64_t countTick = ticksAt(rig.machine.nowPs() + rig.ioPs);  // the MSB write
    rig.writeCount(FULL);
    rig.moveToTick(countTick + 1 + 20);
    EXPECT_EQ(rig.readTwoBytes(), FULL - 20);
}

// The write and read byte flip-flops are separate, and a count written while
// counting takes effect at the next reload.
TEST(Timer, ByteFlipFlopsAreSeparateAndANewCountWaitsForTheReload)
{
    TimerRig rig;
    rig.program(FULL);
    const std::uint64_t load = rig.gateOn();
    rig.moveToTick(load + 10);
    rig.machine.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_LATCH);
    EXPECT_EQ(rig.machine.readPort(pc::PORT_TIMER_CHANNEL2), 0xF5);
    rig.machine.writePort(pc::PORT_TIMER_CHANNEL2, 0x00);  // LSB of the new count 0x1000
    EXPECT_EQ(rig.machine.readPort(pc::PORT_TIMER_CHANNEL2), 0xFF) << "MSB of the latch";
    rig.machine.writePort(pc::PORT_TIMER_CHANNEL2, 0x10);
    rig.moveToTick(load + 20000);
    EXPECT_EQ(rig.latchAndRead(), FULL - 20000) << "the running cycle goes on";
    rig.moveToTick(load + PERIOD + 7);
    EXPECT_EQ(rig.latchAndRead(), 0x1000 - 7);
    rig.moveToTick(load + PERIOD + 0x1000 + 3);
    EXPECT_EQ(rig.latchAndRead(), 0x1000 - 3);
}

TEST(Timer, LowByteOnlyAccess)
{
    TimerRig rig;
    rig.machine.writePort(pc::PORT_TIMER_CONTROL, CONTROL_LSB_ONLY);
    rig.machine.writePort(pc::PORT_TIMER_CHANNEL2, 100);
    const std::uint64_t load = rig.gateOn();
    rig.moveToTick(load + 99);
    rig.machine.writePort(pc::PORT_TIMER_CONTROL, pc::TIMER_CHANNEL2_LATCH);
    EXPECT_EQ(rig.machine.readPort(pc::PORT_TIMER_CHANNEL2), 1);
    rig.moveToTick(load + 100 + 40);
    EXPECT_EQ(rig.machine.readPort(pc::PORT_TIMER_CHANNEL2), 60) << "one byte per read, unlatched";
}

struct OutCase {
    const char* name;
    std::uint64_t ticksAfterLoad;
    bool high;
};

class TimerOut : public ::testing::TestWithParam<OutCase> {};

// OUT2 on port 0x61 bit 5 is low for the one clock in which the count is 1.
TEST_P(TimerOut, LowOnlyWhileTheCountIsOne)
{
    const OutCase& c = GetParam();
    TimerRig rig;
    rig.program(FULL);
    const std::uint64_t load = rig.gateOn();
    rig.moveToTick(load + c.ticksAfterLoad);
    EXPECT_EQ(rig.out(), c.high);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerOut,
                         ::testing::Values(OutCase{"load", 0, true}, OutCase{"count_two", 65533, true},
                                           OutCase{"count_one", 65534, false}, OutCase{"reload", 65535, true},
                                           OutCase{"count_one_again", 2 * PERIOD - 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timer, OutIsHighWhileTheGateIsLow)
{
    TimerRig rig;
    EXPECT_TRUE(rig.out()) << "before any programming";
    rig.program(FULL);
    const std::uint64_t load = rig.gateOn();
    rig.moveToTick(load + 65534);
    rig.setGate(false);
    EXPECT_TRUE(rig.out());
    EXPECT_EQ(rig.latchAndRead(), 1) << "held at 1";
}

struct PpmCase {
    const char* name;
    std::int64_t milliPpm;  // clock-ppm x 1000
};

class TimerClockPpm : public ::testing::TestWithParam<PpmCase> {};

// Counting wraps as the counter does, the ticks over one simulated second are
// exactly those of a 105/88 MHz x (1 + ppm/1e6) clock.
TEST_P(TimerClockPpm, TicksOverASecondFollowTheClock)
{
    const PpmCase& c = GetParam();
    SimSettings settings = plainSettings();
    settings.clockPpm = static_cast<double>(c.milliPpm) / 1000.0;
    TimerRig rig(settings);
    rig.program(FULL);
    rig.gateOn();
    advanceTo(rig.machine, rig.machine.nowPs() + 2 * PS_PER_MS);
    const std::uint64_t start = rig.machine.nowPs();
    std::uint16_t previous = rig.latchAndRead();
    std::uint64_t ticks = 0;
    while (true) {
        const bool last = rig.machine.nowPs() + 100 * rig.ioPs > start + PS_PER_SECOND;
        if (last) advanceTo(rig.machine, start + PS_PER_SECOND);
        const std::uint16_t value = rig.latchAndRead();
        ticks += (previous + PERIOD - value) % PERIOD;
        previous = value;
        if (last) break;
        rig.machine.advancePs(20 * rig.ioPs);  // a poll every 23 accesses
    }
    EXPECT_EQ(ticks, ticksAt(start + PS_PER_SECOND, c.milliPpm) - ticksAt(start, c.milliPpm));
    // One second of the ideal clock, within the tick lost to the phase.
    const double ideal = 105e6 / 88.0 * (1.0 + static_cast<double>(c.milliPpm) / 1e9);
    EXPECT_NEAR(static_cast<double>(ticks), ideal, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerClockPpm,
                         ::testing::Values(PpmCase{"exact", 0}, PpmCase{"fast40", 40000}, PpmCase{"slow40", -40000},
                                           PpmCase{"fractional", 123456}, PpmCase{"slowFractional", -999500},
                                           PpmCase{"veryFast", 250000000}, PpmCase{"veryslow", -500000000}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DriftCase {
    const char* name;
    double ppmPerSecond;
    double startSeconds;  // the second timed starts here
};

class TimerClockDrift : public ::testing::TestWithParam<DriftCase> {};

// A crystal drifting linearly: the ticks of one second from `start` are
// those of the rate at its middle, (1 + drift (start + 0.5 s)) times the
// clock's rate at t = 0.
TEST_P(TimerClockDrift, TicksOverASecondFollowTheRateAtItsMiddle)
{
    const DriftCase& c = GetParam();
    SimSettings settings = plainSettings();
    settings.clockPpm = 0;
    settings.clockDriftPpmPerSecond = c.ppmPerSecond;
    TimerRig rig(settings);
    rig.program(FULL);
    rig.gateOn();
    const auto start = static_cast<std::uint64_t>(c.startSeconds * static_cast<double>(PS_PER_SECOND));
    std::uint16_t previous = rig.latchAndRead();
    std::uint64_t ticks = 0;
    bool counting = false;
    for (std::uint64_t at = rig.machine.nowPs() + 20 * PS_PER_MS;; at += 20 * PS_PER_MS) {
        const bool first = !counting && at >= start;
        const bool last = counting && at >= start + PS_PER_SECOND;
        advanceTo(rig.machine, first ? start : (last ? start + PS_PER_SECOND : at));
        const std::uint16_t value = rig.latchAndRead();
        if (counting) ticks += (previous + PERIOD - value) % PERIOD;
        previous = value;
        counting = counting || first;
        if (last) break;
    }
    const double rate = 1.0 + c.ppmPerSecond * 1e-6 * (c.startSeconds + 0.5);
    EXPECT_NEAR(static_cast<double>(ticks), 105e6 / 88.0 * rate, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerClockDrift,
                         ::testing::Values(DriftCase{"steady", 0.0, 30.0}, DriftCase{"speedingUp", 0.5, 30.0},
                                           DriftCase{"slowingDown", -1.0, 20.0}, DriftCase{"gentle", 0.05, 100.0},
                                           DriftCase{"fromTheStart", 1.0, 0.1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
