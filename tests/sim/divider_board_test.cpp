// The divider board as the counter sees it through LPT1's status register:
// edge times and levels, falling-edge counts over long runs, aliasing,
// jitter that repeats with its seed, and the signal stopping.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace {

using namespace simtest;

constexpr std::uint8_t STATUS_ALL_OUTPUTS = pc::STATUS_SIGNAL_UNDIVIDED | pc::STATUS_SIGNAL_DIV64 |
                                            pc::STATUS_SIGNAL_DIV4096 | pc::STATUS_REFERENCE_DIV1024;
constexpr std::uint8_t STATUS_SIGNAL_OUTPUTS =
    pc::STATUS_SIGNAL_UNDIVIDED | pc::STATUS_SIGNAL_DIV64 | pc::STATUS_SIGNAL_DIV4096;

struct Output {
    std::uint8_t bit;
    double factor;
    bool fromReference;
};
constexpr Output OUTPUTS[] = {{pc::STATUS_SIGNAL_UNDIVIDED, 1, false},
                              {pc::STATUS_SIGNAL_DIV64, 64, false},
                              {pc::STATUS_SIGNAL_DIV4096, 4096, false},
                              {pc::STATUS_REFERENCE_DIV1024, 1024, true}};

SimSettings boardSettings(double signalHz, double referenceHz, double jitterNs = 0, std::uint64_t seed = 1)
{
    SimSettings settings = plainSettings();
    settings.signalHz = signalHz;
    settings.referenceHz = referenceHz;
    settings.jitterNs = jitterNs;
    settings.seed = seed;
    return settings;
}

// Time of input edge j of a source of f Hz (no jitter): ceil(j / (2 f)) in ps.
std::uint64_t inputEdgePs(double hz, std::uint64_t j)
{
    const auto microHz = static_cast<std::uint64_t>(std::llround(hz * 1e6));
    const u128 numerator = static_cast<u128>(j) * 1000000000000000000ULL;
    const u128 denominator = static_cast<u128>(2) * microHz;
    return static_cast<std::uint64_t>((numerator + denominator - 1) / denominator);
}

struct EdgeCase {
    const char* name;
    double hz;
    bool reference;  // the source is the reference oscillator, else the signal
    std::uint8_t bit;
    std::uint64_t factor;
};

class BoardEdges : public ::testing::TestWithParam<EdgeCase> {};

// Every output is high from t = 0, falls after half its period (at input
// edge `factor`) and rises after a whole one (input edge 2 x factor), to the
// picosecond. A port read sees the board at the start of the access.
TEST_P(BoardEdges, HighFirstThenFallsAtHalfPeriod)
{
    const EdgeCase& c = GetParam();
    SimSettings settings = c.reference ? boardSettings(0, c.hz) : boardSettings(c.hz, 0);
    settings.ioNs = 0.001;  // 1 ps per access, so reads can sit on each side of an edge
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    const std::uint64_t fall = inputEdgePs(c.hz, c.factor);
    const std::uint64_t rise = inputEdgePs(c.hz, 2 * c.factor);
    auto levelAt = [&](std::uint64_t ps) {
        advanceTo(machine, ps);
        return (machine.readPort(STATUS_PORT) & c.bit) != 0;
    };
    EXPECT_TRUE(levelAt(0));
    EXPECT_TRUE(levelAt(fall - 1));
    EXPECT_FALSE(levelAt(fall));
    EXPECT_FALSE(levelAt(rise - 1));
    EXPECT_TRUE(levelAt(rise));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoardEdges,
    ::testing::Values(EdgeCase{"undivided_1kHz", 1000, false, pc::STATUS_SIGNAL_UNDIVIDED, 1},
                      EdgeCase{"div64_1kHz", 1000, false, pc::STATUS_SIGNAL_DIV64, 64},
                      EdgeCase{"div4096_1kHz", 1000, false, pc::STATUS_SIGNAL_DIV4096, 4096},
                      EdgeCase{"undivided_pal", 4433619, false, pc::STATUS_SIGNAL_UNDIVIDED, 1},
                      EdgeCase{"div64_19531_25Hz", 19531.25, false, pc::STATUS_SIGNAL_DIV64, 64},
                      EdgeCase{"div4096_80MHz", 80e6, false, pc::STATUS_SIGNAL_DIV4096, 4096},
                      EdgeCase{"reference_10MHz", 1e7, true, pc::STATUS_REFERENCE_DIV1024, 1024},
                      EdgeCase{"reference_odd", 9999999.5, true, pc::STATUS_REFERENCE_DIV1024, 1024}),
    [](const auto& info) { return std::string(info.param.name); });

struct FallingEdges {
    std::uint64_t count[4] = {};  // per output, in OUTPUTS order
    std::uint8_t alwaysHigh = 0xFF;
    std::uint8_t alwaysLow = 0xFF;
    double firstReadSeconds = 0;
    double lastReadSeconds = 0;
};

// Reads the status back to back from now until endPs, counting each output's
// falling edges between the first read and the last.
FallingEdges readUntil(SimulatedPc& machine, std::uint64_t endPs)
{
    FallingEdges seen;
    seen.firstReadSeconds = seen.lastReadSeconds = static_cast<double>(machine.nowPs()) / PS_PER_SECOND;
    std::uint8_t previous = machine.readPort(STATUS_PORT);
    seen.alwaysHigh = previous;
    seen.alwaysLow = static_cast<std::uint8_t>(~previous);
    while (machine.nowPs() <= endPs) {
        seen.lastReadSeconds = static_cast<double>(machine.nowPs()) / PS_PER_SECOND;
        const std::uint8_t status = machine.readPort(STATUS_PORT);
        for (int i = 0; i < 4; ++i) seen.count[i] += (previous & OUTPUTS[i].bit) && !(status & OUTPUTS[i].bit);
        seen.alwaysHigh &= status;
        seen.alwaysLow &= static_cast<std::uint8_t>(~status);
        previous = status;
    }
    return seen;
}

FallingEdges readFor(SimulatedPc& machine, double seconds)
{
    return readUntil(machine, static_cast<std::uint64_t>(seconds * PS_PER_SECOND));
}

// Falling edges of a square wave of F Hz, high from t = 0, in (0, t]: one at
// (i - 1/2) / F for each i.
double trueFallingEdges(double hz, double seconds) { return std::floor(hz * seconds + 0.5); }

// The same between the first read and the last.
double trueFallingEdges(double hz, const FallingEdges& seen)
{
    return trueFallingEdges(hz, seen.lastReadSeconds) - trueFallingEdges(hz, seen.firstReadSeconds);
}

struct CountCase {
    const char* name;
    double signalHz;
    double referenceHz;
    double jitterNs;
};

class BoardCounts : public ::testing::TestWithParam<CountCase> {};

// Over 10 simulated seconds of reads every 1 us, each output whose frequency
// the reads can follow shows its true number of falling edges, within one.
TEST_P(BoardCounts, FallingEdgesInTenSecondsMatchTheRate)
{
    const CountCase& c = GetParam();
    FakeWallClock wall;
    SimulatedPc machine(boardSettings(c.signalHz, c.referenceHz, c.jitterNs), wall);
    const FallingEdges seen = readFor(machine, 10.0);
    EXPECT_EQ(seen.alwaysHigh & 0x87, 0x07) << "bits 0-2 read 1";
    EXPECT_EQ(seen.alwaysLow & 0x80, 0x80) << "bit 7 reads 0";
    for (int i = 0; i < 4; ++i) {
        const Output& output = OUTPUTS[i];
        const double hz = (output.fromReference ? c.referenceHz : c.signalHz) / output.factor;
        if (hz > 100e3) continue;  // too fast for reads 1 us apart to follow
        SCOPED_TRACE("status bit " + std::to_string(output.bit) + " at " + std::to_string(hz) + " Hz");
        EXPECT_NEAR(static_cast<double>(seen.count[i]), trueFallingEdges(hz, seen), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BoardCounts,
                         ::testing::Values(CountCase{"audio_signal", 1000, 1e7, 0},
                                           CountCase{"megahertz_signal", 1e6, 1e6, 0},
                                           CountCase{"fast_signal", 50e6, 4433619, 0},
                                           CountCase{"quarter_hertz_steps", 19531.25, 0, 0},
                                           CountCase{"no_signal", 0, 1e7, 0},
                                           CountCase{"jittered", 1000, 1e7, 200},
                                           CountCase{"jittered_fast", 50e6, 1e6, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AliasCase {
    const char* name;
    double signalHz;
    double apparentHz;  // the frequency reads every 1 us see on the undivided input
};

class BoardAliasing : public ::testing::TestWithParam<AliasCase> {};

// Far too fast for the port, the undivided input aliases as real sampling would.
TEST_P(BoardAliasing, UndividedInputAliasesAtTheReadRate)
{
    const AliasCase& c = GetParam();
    FakeWallClock wall;
    SimulatedPc machine(boardSettings(c.signalHz, 0), wall);
    const FallingEdges seen = readFor(machine, 2.0);
    EXPECT_NEAR(static_cast<double>(seen.count[0]), trueFallingEdges(c.apparentHz, seen), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, BoardAliasing,
                         ::testing::Values(AliasCase{"exactly_the_read_rate", 1e6, 0},
                                           AliasCase{"twice_the_read_rate", 2e6, 0},
                                           AliasCase{"just_above_80MHz", 80.001e6, 1000},
                                           AliasCase{"just_below_1MHz", 999000, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Status bytes read every 1 us for 0.2 s: a 1 MHz signal has an edge at every
// read, so any jitter shows in what the reads see.
std::vector<std::uint8_t> statusTrace(double jitterNs, std::uint64_t seed)
{
    FakeWallClock wall;
    SimulatedPc machine(boardSettings(1e6, 1e7, jitterNs, seed), wall);
    std::vector<std::uint8_t> trace(200000);
    for (std::uint8_t& status : trace) status = machine.readPort(STATUS_PORT);
    return trace;
}

struct RepeatCase {
    const char* name;
    double jitterA;
    std::uint64_t seedA;
    double jitterB;
    std::uint64_t seedB;
    bool same;
};

class BoardRepeats : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(BoardRepeats, RunsRepeatExactlyWithTheirSeed)
{
    const RepeatCase& c = GetParam();
    const std::vector<std::uint8_t> a = statusTrace(c.jitterA, c.seedA);
    const std::vector<std::uint8_t> b = statusTrace(c.jitterB, c.seedB);
    EXPECT_EQ(a == b, c.same);
}

INSTANTIATE_TEST_SUITE_P(Table, BoardRepeats,
                         ::testing::Values(RepeatCase{"no_jitter_any_seed", 0, 1, 0, 2, true},
                                           RepeatCase{"same_seed", 50, 7, 50, 7, true},
                                           RepeatCase{"other_seed", 50, 7, 50, 8, false},
                                           RepeatCase{"jitter_against_none", 50, 7, 0, 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
    const char* name;
    double stopSeconds;
};

class BoardSignalStop : public ::testing::TestWithParam<StopCase> {};

// Until signal-stop the signal runs; from then on its three outputs read
// low, while the reference goes on.
TEST_P(BoardSignalStop, SignalOutputsLowAfterTheStop)
{
    const StopCase& c = GetParam();
    SimSettings settings = boardSettings(1000, 1e7);
    settings.signalStopSeconds = c.stopSeconds;
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    const auto stopPs = static_cast<std::uint64_t>(c.stopSeconds * PS_PER_SECOND);
    if (stopPs != 0) {
        const FallingEdges before = readUntil(machine, stopPs - IO_PS - 1);
        EXPECT_NEAR(static_cast<double>(before.count[0]), trueFallingEdges(1000, before), 1.0);
        EXPECT_GT(before.count[0], 0u);
    }
    advanceTo(machine, stopPs);
    const FallingEdges after = readUntil(machine, stopPs + PS_PER_SECOND / 4);
    EXPECT_EQ(after.alwaysLow & STATUS_SIGNAL_OUTPUTS, STATUS_SIGNAL_OUTPUTS);
    EXPECT_NEAR(static_cast<double>(after.count[3]), trueFallingEdges(1e7 / 1024, after), 1.0);
    EXPECT_GT(after.count[3], 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, BoardSignalStop,
                         ::testing::Values(StopCase{"quarter_second", 0.25}, StopCase{"from_the_start", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// signal-change: the signal runs at its new frequency from the given second
// on, and the dividers count on through each change.
struct ChangeCase {
    const char* name;
    double firstHz;
    double secondHz;  // from FIRST_CHANGE_S
    double thirdHz;   // from SECOND_CHANGE_S
};

// Just after 0.5 s and 1 s, on no edge of the signals below.
constexpr double FIRST_CHANGE_S = 0.50000037;
constexpr double SECOND_CHANGE_S = 1.00000037;

// Changes to other signals; a change to no signal puts the outputs low, as
// signal-stop does, so it has no levels to keep.
constexpr ChangeCase SIGNAL_TO_SIGNAL_CHANGES[] = {
    {"up_and_back", 1000, 4e6, 1000},
    {"down_and_up", 50000, 15, 400000},
};
constexpr ChangeCase OFF_AND_ON_CHANGE = {"off_and_on", 60e6, 0, 60e6};

class BoardSignalChange : public ::testing::TestWithParam<ChangeCase> {};
class BoardSignalChangeLevels : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(BoardSignalChange, RunsAtEachFrequencyInTurn)
{
    const ChangeCase& c = GetParam();
    SimSettings settings = boardSettings(c.firstHz, 1e7);
    settings.signalChanges = {{FIRST_CHANGE_S, c.secondHz}, {SECOND_CHANGE_S, c.thirdHz}};
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    const double stretchHz[] = {c.firstHz, c.secondHz, c.thirdHz};
    const double stretchEndS[] = {FIRST_CHANGE_S, SECOND_CHANGE_S, 1.5};
    double inputPeriods = 0;
    std::uint64_t divided[3] = {};
    for (int stretch = 0; stretch < 3; ++stretch) {
        SCOPED_TRACE(stretch);
        const auto endPs = static_cast<std::uint64_t>(stretchEndS[stretch] * PS_PER_SECOND);
        const FallingEdges seen = readUntil(machine, endPs - 2 * IO_PS);
        advanceTo(machine, endPs);
        // The outputs the reads can follow (four reads a half period) count at the stretch's rate.
        for (int i = 0; i < 3; ++i) {
            const double hz = stretchHz[stretch] / OUTPUTS[i].factor;
            if (hz < 1e6 / 8) {
                EXPECT_NEAR(static_cast<double>(seen.count[i]), hz * 0.5, 2.0) << "output " << i;
            }
            divided[i] += seen.count[i];
        }
        inputPeriods += stretchHz[stretch] * 0.5;
    }
    // The /4096 output divides the whole run's edges, across the changes.
    EXPECT_NEAR(static_cast<double>(divided[2]), inputPeriods / 4096, 2.0);
}

// At the instant of a change to another signal no output moves: the new
// signal's first edge comes after it, and the dividers keep the count they
// had.
TEST_P(BoardSignalChangeLevels, KeepsEveryLevelAtTheChange)
{
    const ChangeCase& c = GetParam();
    SimSettings settings = boardSettings(c.firstHz, 0);
    settings.signalChanges = {{FIRST_CHANGE_S, c.secondHz}, {SECOND_CHANGE_S, c.thirdHz}};
    settings.ioNs = 0.001;  // 1 ps per access: reads on each side of the change
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    for (const double changeSeconds : {FIRST_CHANGE_S, SECOND_CHANGE_S}) {
        const auto changePs = static_cast<std::uint64_t>(changeSeconds * PS_PER_SECOND);
        advanceTo(machine, changePs - 1);
        const std::uint8_t before = machine.readPort(STATUS_PORT);
        const std::uint8_t after = machine.readPort(STATUS_PORT);
        EXPECT_EQ(after & STATUS_SIGNAL_OUTPUTS, before & STATUS_SIGNAL_OUTPUTS) << "at " << changePs << " ps";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BoardSignalChange,
                         ::testing::Values(SIGNAL_TO_SIGNAL_CHANGES[0], SIGNAL_TO_SIGNAL_CHANGES[1], OFF_AND_ON_CHANGE),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Table, BoardSignalChangeLevels, ::testing::ValuesIn(SIGNAL_TO_SIGNAL_CHANGES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Board, NoReferenceAndNoSignalReadLow)
{
    FakeWallClock wall;
    SimulatedPc machine(boardSettings(0, 0), wall);
    const FallingEdges seen = readFor(machine, 0.1);
    EXPECT_EQ(seen.alwaysLow & STATUS_ALL_OUTPUTS, STATUS_ALL_OUTPUTS);
}

}  // namespace
