/*
 * Checks that the probe of timer channel 2 tells a counting timer from one that does not count,
 * and that it leaves the gate and the speaker off either way. The probe sees only a bus, which
 * here passes accesses on to a simulated PC, spoils one of them according to the row's fault and
 * logs what is written to the system control port. The test reads that log afterwards to judge how
 * the probe behaved as well as what it answered.
 */
#include "platform/ports/timer_check.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc_hardware.h"
#include "platform/sim/simulated_pc.h"

namespace {

namespace pc = platform::pc;

// The simulated PC behind a filter that can spoil the timer: its data port
// stuck at 0xFF (no timer there), or the gate bit never reaching it (held).
class SpoiledTimer final : public platform::Bus {
public:
    enum class Fault { None, DataPortStuck, GateHeld };

    explicit SpoiledTimer(Fault fault) : fault_(fault), pc_(settings()) {}

    std::uint8_t readPort(std::uint16_t port) override
    {
        // Only reads are stuck; writes to the data port still reach the simulated timer.
        if (fault_ == Fault::DataPortStuck && port == pc::PORT_TIMER_CHANNEL2) return 0xFF;
        return pc_.readPort(port);
    }
    void writePort(std::uint16_t port, std::uint8_t value) override
    {
        if (port == pc::PORT_SYSTEM_CONTROL) {
            // Logged before the gate bit is taken out, so the log holds what the caller asked for
            // even when the gate is held.
            systemControlWrites.push_back(value);
            if (fault_ == Fault::GateHeld) value &= static_cast<std::uint8_t>(~pc::SYSTEM_TIMER2_GATE);
        }
        pc_.writePort(port, value);
    }
    std::uint16_t readBiosWord(std::uint16_t segment, std::uint16_t offset) override
    {
        return pc_.readBiosWord(segment, offset);
    }
    void disableInterrupts() override {}
    void enableInterrupts() override {}

    std::vector<std::uint8_t> systemControlWrites;

private:
    // Static because the constructor calls it while the members are still being initialised.
    static platform::sim::SimSettings settings()
    {
        platform::sim::SimSettings s;
        s.speed = 0;
        return s;
    }

    Fault fault_;
    platform::sim::SimulatedPc pc_;
};

struct TimerCase {
    const char* name;
    SpoiledTimer::Fault fault;
    bool counts;
};

class TimerCheck : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerCheck, SeesWhetherChannel2CountsAndLeavesTheGateOff)
{
    const TimerCase& c = GetParam();
    SpoiledTimer bus(c.fault);
    // Both bits start on, so a probe that merely put back the value it found would fail the check
    // below.
    bus.writePort(pc::PORT_SYSTEM_CONTROL, pc::SYSTEM_TIMER2_GATE | pc::SYSTEM_SPEAKER_DATA);
    // Drops the write just made; otherwise it would count as the probe opening the gate.
    bus.systemControlWrites.clear();

    EXPECT_EQ(platform::ports::timerChannel2Counts(bus), c.counts);
    // Stops the test on an empty log, where back() would be undefined.
    ASSERT_FALSE(bus.systemControlWrites.empty());
    EXPECT_EQ(bus.systemControlWrites.back() & (pc::SYSTEM_TIMER2_GATE | pc::SYSTEM_SPEAKER_DATA), 0)
        << "the gate and the speaker are left off";
    // Both fault rows expect false, which a probe could answer without trying. Some write must
    // have had the gate bit set, while the last one must not.
    const bool gateWasOpened =
        std::any_of(bus.systemControlWrites.begin(), bus.systemControlWrites.end(),
                    [](std::uint8_t value) { return (value & pc::SYSTEM_TIMER2_GATE) != 0; });
    EXPECT_TRUE(gateWasOpened);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerCheck,
                         ::testing::Values(TimerCase{"Counting", SpoiledTimer::Fault::None, true},
                                           TimerCase{"DataPortStuck", SpoiledTimer::Fault::DataPortStuck, false},
                                           TimerCase{"GateHeld", SpoiledTimer::Fault::GateHeld, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
