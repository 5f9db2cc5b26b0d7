// The simulated PC's bus: the virtual clock, port 0x61, LPT1's registers,
// the BIOS data area and the interrupt flag.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace {

using namespace simtest;

constexpr std::uint16_t UNMAPPED_PORT = 0x300;
constexpr std::uint8_t SYSTEM_CONTROL_LATCH_BITS = 0x0F;
constexpr std::uint8_t SYSTEM_CONTROL_ALWAYS_LOW = 0xC0;

SimSettings withLpt(std::uint16_t base)
{
    SimSettings settings = plainSettings();
    settings.lptBase = base;
    return settings;
}

// Every port access takes io-ns and happens at the start of that time;
// nothing else moves the clock.
TEST(SimulatedPc, EachPortAccessTakesIoNs)
{
    SimSettings settings = plainSettings();
    settings.ioNs = 2.5;
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    EXPECT_EQ(machine.nowPs(), 0u);
    machine.readPort(STATUS_PORT);
    machine.writePort(UNMAPPED_PORT, 1);
    machine.readPort(UNMAPPED_PORT);
    EXPECT_EQ(machine.nowPs(), 7500u);
    EXPECT_EQ(machine.portAccesses(), 3u);
    machine.readBiosWord(pc::BIOS_DATA_SEGMENT, pc::BIOS_LPT1_BASE_OFFSET);
    machine.disableInterrupts();
    machine.enableInterrupts();
    EXPECT_EQ(machine.nowPs(), 7500u);
    machine.advancePs(500);
    EXPECT_EQ(machine.nowPs(), 8000u);
    EXPECT_EQ(machine.portAccesses(), 3u);
}

// A pause stands for a busy wait: the clock moves on by exactly its length,
// with no port access, and the jittered accesses after it take the times
// they would have taken without it.
TEST(SimulatedPc, APauseMovesTheClockByItsLengthAlone)
{
    SimSettings settings = plainSettings();
    settings.ioJitterNs = 50;
    FakeWallClock wall;
    SimulatedPc paused(settings, wall);
    SimulatedPc plain(settings, wall);
    for (SimulatedPc* machine : {&paused, &plain}) machine->readPort(STATUS_PORT);
    paused.pauseNs(437);
    EXPECT_EQ(paused.nowPs(), plain.nowPs() + 437'000u);
    EXPECT_EQ(paused.clockNs(), plain.clockNs() + 437u);
    EXPECT_EQ(paused.portAccesses(), 1u);
    for (int i = 0; i < 5; ++i)
        for (SimulatedPc* machine : {&paused, &plain}) machine->readPort(STATUS_PORT);
    EXPECT_EQ(paused.nowPs(), plain.nowPs() + 437'000u);
}

struct IoJitterCase {
    const char* name;
    double ioNs;
    double ioJitterNs;
    double expectedRmsNs;   // what the durations' rms must come to ...
    double rmsToleranceNs;  // ... within this
};

class IoJitter : public ::testing::TestWithParam<IoJitterCase> {};

// With io jitter each access takes its own time: the mean stays io-ns, the
// rms is the setting (less where the variation is clamped), and no access
// takes less than 1 ps or more than twice io-ns less 1 ps.
TEST_P(IoJitter, AccessTimesVaryAroundIoNs)
{
    const IoJitterCase& c = GetParam();
    SimSettings settings = plainSettings();
    settings.ioNs = c.ioNs;
    settings.ioJitterNs = c.ioJitterNs;
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    constexpr int ACCESSES = 100000;
    const auto ioPs = static_cast<std::int64_t>(c.ioNs * PS_PER_NS);
    double sumOfSquares = 0;
    std::uint64_t shortest = ~std::uint64_t{0};
    std::uint64_t longest = 0;
    for (int i = 0; i < ACCESSES; ++i) {
        const std::uint64_t before = machine.nowPs();
        machine.readPort(STATUS_PORT);
        const std::uint64_t duration = machine.nowPs() - before;
        shortest = std::min(shortest, duration);
        longest = std::max(longest, duration);
        const auto deviation = static_cast<double>(static_cast<std::int64_t>(duration) - ioPs);
        sumOfSquares += deviation * deviation;
    }
    const double meanNs = static_cast<double>(machine.nowPs()) / ACCESSES / PS_PER_NS;
    EXPECT_NEAR(meanNs, c.ioNs, c.ioNs * 0.005);
    EXPECT_NEAR(std::sqrt(sumOfSquares / ACCESSES) / PS_PER_NS, c.expectedRmsNs, c.rmsToleranceNs);
    EXPECT_GE(shortest, 1u);
    EXPECT_LE(longest, static_cast<std::uint64_t>(2 * ioPs - 1));
    EXPECT_LT(shortest, longest) << "the accesses took different times";
}

INSTANTIATE_TEST_SUITE_P(Table, IoJitter,
                         ::testing::Values(IoJitterCase{"a_fifth_of_io", 1000, 200, 200, 4},
                                           IoJitterCase{"fast_port", 100, 10, 10, 0.2},
                                           // Clamped at +-(io-ns - 1 ps), a tenth of the rms asked
                                           // for: nine in ten draws sit on the limit, and a normal
                                           // value clamped there has an rms of 0.973 of it.
                                           IoJitterCase{"clamped", 100, 1000, 97.3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::uint64_t> accessTimes(std::uint64_t seed, double ioJitterNs)
{
    SimSettings settings = plainSettings();
    settings.ioJitterNs = ioJitterNs;
    settings.seed = seed;
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    std::vector<std::uint64_t> times;
    for (int i = 0; i < 1000; ++i) {
        machine.readPort(STATUS_PORT);
        times.push_back(machine.nowPs());
    }
    return times;
}

// The variation repeats with its seed and changes with it.
TEST(IoJitterSeed, SameSeedSameTimesOtherSeedOthers)
{
    EXPECT_EQ(accessTimes(5, 200), accessTimes(5, 200));
    const std::vector<std::uint64_t> a = accessTimes(5, 200);
    const std::vector<std::uint64_t> b = accessTimes(6, 200);
    int different = 0;
    for (std::size_t i = 0; i < a.size(); ++i) different += a[i] != b[i];
    EXPECT_GT(different, 990);
}

struct SequenceCase {
    const char* name;
    std::uint64_t seed;
    std::uint64_t firstEnds[4];  // when the first four accesses end, ps
    std::uint64_t thousandthEndPs;
};

class IoJitterSequence : public ::testing::TestWithParam<SequenceCase> {};

// A seed stands for one run, also across versions: recorded figures and
// seeded tests elsewhere rely on the access times these seeds give (1 us
// accesses, 200 ns io jitter), so a change to how they are drawn shows here.
TEST_P(IoJitterSequence, StaysTheSameForASeed)
{
    const SequenceCase& c = GetParam();
    const std::vector<std::uint64_t> times = accessTimes(c.seed, 200);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(times[i], c.firstEnds[i]) << "access " << i;
    EXPECT_EQ(times.back(), c.thousandthEndPs);
}

INSTANTIATE_TEST_SUITE_P(Table, IoJitterSequence,
                         ::testing::Values(SequenceCase{"seed_1", 1, {812829, 2136919, 2812026, 3755547}, 994768751},
                                           SequenceCase{"seed_42", 42, {889379, 1684258, 2572511, 3789954},
                                                        1002095091}),
                         [](const auto& info) { return std::string(info.param.name); });

// Io jitter moves the accesses, not the signal: a jittered machine reads at
// each of its own times what an unjittered one reads at that time.
TEST(IoJitterSeed, LeavesTheBoardsEdgesAlone)
{
    SimSettings jittered = plainSettings();
    jittered.signalHz = 300000;
    jittered.jitterNs = 50;
    jittered.ioJitterNs = 300;
    SimSettings steady = jittered;
    steady.ioJitterNs = 0;
    steady.ioNs = 0.001;  // 1 ps, so that it can follow the jittered machine's every step
    FakeWallClock wall;
    SimulatedPc a(jittered, wall);
    SimulatedPc b(steady, wall);
    int changes = 0;
    std::uint8_t previous = 0;
    for (int i = 0; i < 20000; ++i) {
        advanceTo(b, a.nowPs());
        const std::uint8_t status = a.readPort(STATUS_PORT);
        ASSERT_EQ(status, b.readPort(STATUS_PORT)) << "read " << i << " at " << b.nowPs() << " ps";
        changes += status != previous;
        previous = status;
    }
    EXPECT_GT(changes, 1000) << "the reads saw the signal move";
}

TEST(SimulatedPc, TracksTheInterruptFlag)
{
    FakeWallClock wall;
    SimulatedPc machine(plainSettings(), wall);
    EXPECT_TRUE(machine.interruptsEnabled());
    machine.disableInterrupts();
    EXPECT_FALSE(machine.interruptsEnabled());
    machine.enableInterrupts();
    EXPECT_TRUE(machine.interruptsEnabled());
}

struct LptCase {
    const char* name;
    std::uint16_t base;
};

class LptBase : public ::testing::TestWithParam<LptCase> {};

// The BIOS word at 0040:0008 (physical 0x408) holds LPT1's base; the data
// and control registers are latches there, and no LPT register answers
// anywhere else. lpt=0 leaves the word 0 and no LPT1 at all.
TEST_P(LptBase, BiosWordAndRegistersFollowTheBase)
{
    const LptCase& c = GetParam();
    FakeWallClock wall;
    SimulatedPc machine(withLpt(c.base), wall);
    EXPECT_EQ(machine.readBiosWord(pc::BIOS_DATA_SEGMENT, pc::BIOS_LPT1_BASE_OFFSET), c.base);
    EXPECT_EQ(machine.readBiosWord(0, 0x408), c.base);
    EXPECT_EQ(machine.readBiosWord(pc::BIOS_DATA_SEGMENT, pc::BIOS_LPT1_BASE_OFFSET + 2), 0) << "no LPT2";
    for (const std::uint16_t base : {std::uint16_t{0x378}, std::uint16_t{0x278}, std::uint16_t{0x3BC}}) {
        SCOPED_TRACE("registers at " + std::to_string(base));
        const bool mapped = base == c.base;
        machine.writePort(base + pc::LPT_DATA_OFFSET, 0x5A);
        machine.writePort(base + pc::LPT_CONTROL_OFFSET, 0x04);
        EXPECT_EQ(machine.readPort(base + pc::LPT_DATA_OFFSET), mapped ? 0x5A : 0xFF);
        EXPECT_EQ(machine.readPort(base + pc::LPT_CONTROL_OFFSET), mapped ? 0x04 : 0xFF);
        const std::uint8_t status = machine.readPort(base + pc::LPT_STATUS_OFFSET);
        if (mapped)
            EXPECT_EQ(status & 0x87, 0x07) << "bits 0-2 read 1, bit 7 reads 0";
        else
            EXPECT_EQ(status, 0xFF);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LptBase,
                         ::testing::Values(LptCase{"default", 0x378}, LptCase{"second", 0x278},
                                           LptCase{"monochrome_card", 0x3BC}, LptCase{"none", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedPc, UnmappedPortsReadFF)
{
    FakeWallClock wall;
    SimulatedPc machine(plainSettings(), wall);
    machine.writePort(UNMAPPED_PORT, 0x12);
    EXPECT_EQ(machine.readPort(UNMAPPED_PORT), 0xFF);
    EXPECT_EQ(machine.readPort(pc::PORT_TIMER_CONTROL), 0xFF) << "the control port is write-only";
}

// Port 0x61: bits 0-3 are a latch, bits 4-7 cannot be written, bits 6-7 read 0.
TEST(SimulatedPc, SystemControlPortLatchesTheLowNibble)
{
    FakeWallClock wall;
    SimulatedPc machine(plainSettings(), wall);
    for (const std::uint8_t written : {std::uint8_t{0xFF}, std::uint8_t{0xF0}, std::uint8_t{0x05}, std::uint8_t{0x0A}}) {
        SCOPED_TRACE("wrote " + std::to_string(written));
        machine.writePort(pc::PORT_SYSTEM_CONTROL, written);
        const std::uint8_t value = machine.readPort(pc::PORT_SYSTEM_CONTROL);
        EXPECT_EQ(value & SYSTEM_CONTROL_LATCH_BITS, written & SYSTEM_CONTROL_LATCH_BITS);
        EXPECT_EQ(value & SYSTEM_CONTROL_ALWAYS_LOW, 0);
    }
}

// Bit 4 toggles with memory refresh, every 18 timer ticks (about 15 us).
TEST(SimulatedPc, RefreshBitTogglesEvery15Microseconds)
{
    FakeWallClock wall;
    SimulatedPc machine(plainSettings(), wall);
    auto refresh = [&] { return (machine.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_REFRESH_TOGGLE) != 0; };
    bool previous = refresh();
    int toggles = 0;
    while (machine.nowPs() < 10 * PS_PER_MS) {
        const bool now = refresh();
        toggles += now != previous;
        previous = now;
    }
    // 10 ms at 105/88 MHz is 11931.8 ticks: 662.9 periods of 18 ticks.
    EXPECT_NEAR(toggles, 663, 1);
}

// The virtual clock counts picoseconds in 64 bits, which wrap after about
// 213 simulated days: the program ends before with a message and status 2,
// whether the time passes in port accesses or in one step, instead of
// going on with a clock that jumped back to 0.
struct ClockEndCase {
    const char* name;
    std::uint64_t advancedPs;  // before the accesses
    int accesses;
};

class SimulatedPcClockEnd : public ::testing::TestWithParam<ClockEndCase> {};

TEST_P(SimulatedPcClockEnd, EndsWithAMessageBeforeTheClockWraps)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SimSettings settings = plainSettings();
            settings.speed = 0.0;
            FakeWallClock wall;
            SimulatedPc machine(settings, wall);
            machine.advancePs(GetParam().advancedPs);
            for (int i = 0; i < GetParam().accesses; ++i) machine.readPort(STATUS_PORT);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(2), "the simulated PC's clock has reached its end");
}

constexpr std::uint64_t PS_PER_DAY = 86'400'000'000'000'000ULL;

INSTANTIATE_TEST_SUITE_P(Table, SimulatedPcClockEnd,
                         ::testing::Values(ClockEndCase{"InOneStep", UINT64_MAX - 1000, 0},
                                           ClockEndCase{"InAccessesJustBeforeTheEnd", UINT64_MAX - PS_PER_DAY - 1'000'000, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A simulated day short of the end, the clock still runs.
TEST(SimulatedPcClockEnd, RunsOnUntilADayBeforeTheWrap)
{
    SimSettings settings = plainSettings();
    settings.speed = 0.0;
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    machine.advancePs(UINT64_MAX - 2 * PS_PER_DAY);
    machine.readPort(STATUS_PORT);
    EXPECT_GT(machine.nowPs(), UINT64_MAX - 2 * PS_PER_DAY);
}

}  // namespace
