// Pacing against an injected wall clock: the simulation sleeps so that it
// never runs ahead of wall time x speed, and never sleeps at speed 0.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace {

using namespace simtest;

constexpr std::uint64_t NS_PER_MS = 1000000;

SimSettings pacedSettings(double speed)
{
    SimSettings settings = plainSettings();
    settings.speed = speed;
    return settings;
}

// Reads the status port for `ms` simulated milliseconds.
void runFor(SimulatedPc& machine, std::uint64_t ms)
{
    const std::uint64_t end = machine.nowPs() + ms * PS_PER_MS;
    while (machine.nowPs() < end) machine.readPort(STATUS_PORT);
}

struct SpeedCase {
    const char* name;
    double speed;
    std::uint64_t simulatedMs;
    std::uint64_t expectedWallMs;
};

class Pacing : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(Pacing, SleepsToKeepSimulatedTimeBehindTheWallClock)
{
    const SpeedCase& c = GetParam();
    FakeWallClock wall;
    SimulatedPc machine(pacedSettings(c.speed), wall);
    runFor(machine, c.simulatedMs);
    // Checked about once a simulated millisecond: at most that much unslept.
    const std::uint64_t expected = c.expectedWallMs * NS_PER_MS;
    EXPECT_LE(wall.slept, expected);
    EXPECT_GE(wall.slept + static_cast<std::uint64_t>(NS_PER_MS / c.speed) + 1, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Pacing,
                         ::testing::Values(SpeedCase{"real_time", 1, 250, 250}, SpeedCase{"double", 2, 250, 125},
                                           SpeedCase{"half", 0.5, 100, 200}, SpeedCase{"tenfold", 10, 1000, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CheckCase {
    const char* name;
    double ioJitterNs;
};

class PacingChecks : public ::testing::TestWithParam<CheckCase> {};

// Status reads that see nothing change still let the pacer look at the wall
// clock once a simulated millisecond, with io jitter as without.
TEST_P(PacingChecks, ComeOnceASimulatedMillisecond)
{
    SimSettings settings = pacedSettings(1);
    settings.ioJitterNs = GetParam().ioJitterNs;
    settings.signalHz = 20;  // the status changes every 25 ms
    FakeWallClock wall;
    SimulatedPc machine(settings, wall);
    runFor(machine, 250);
    EXPECT_GE(wall.reads, 250u);
    EXPECT_LE(wall.reads, 252u);
    EXPECT_LE(wall.slept, 250 * NS_PER_MS);
    EXPECT_GE(wall.slept, 249 * NS_PER_MS);
}

INSTANTIATE_TEST_SUITE_P(Table, PacingChecks,
                         ::testing::Values(CheckCase{"fixed_access_time", 0}, CheckCase{"io_jitter", 300},
                                           CheckCase{"io_jitter_clamped", 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pacing, SpeedZeroNeverSleeps)
{
    FakeWallClock wall;
    SimulatedPc machine(pacedSettings(0), wall);
    runFor(machine, 500);
    machine.advancePs(10 * PS_PER_SECOND);
    runFor(machine, 1);
    EXPECT_EQ(wall.sleeps, 0u);
    EXPECT_EQ(wall.reads, 0u);
}

TEST(Pacing, LettingTimePassPacesToo)
{
    FakeWallClock wall;
    SimulatedPc machine(pacedSettings(1), wall);
    machine.advancePs(3 * PS_PER_SECOND);
    EXPECT_EQ(wall.slept, 3000 * NS_PER_MS);
}

// While the program waits without touching the bus the wall clock runs on;
// that lead is not caught up in a burst: what follows is paced as usual.
TEST(Pacing, IdleWallTimeIsNotCaughtUp)
{
    FakeWallClock wall;
    SimulatedPc machine(pacedSettings(1), wall);
    runFor(machine, 10);
    wall.now += 5000 * NS_PER_MS;  // five idle seconds
    const std::uint64_t sleptBefore = wall.slept;
    runFor(machine, 100);
    EXPECT_GE(wall.slept - sleptBefore, 98 * NS_PER_MS);
    EXPECT_LE(wall.slept - sleptBefore, 100 * NS_PER_MS);
}

}  // namespace
