// Helpers shared by the simulated PC's tests: a wall clock that only moves
// when slept on, settings that make the arithmetic easy, and exact reference
// formulas written independently of the model.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "platform/pc_hardware.h"
#include "platform/sim/exact_rate.h"
#include "platform/sim/simulated_pc.h"

namespace simtest {

namespace pc = platform::pc;
using platform::sim::SimSettings;
using platform::sim::SimulatedPc;
using u128 = platform::u128;

using platform::sim::PS_PER_MS;
using platform::sim::PS_PER_NS;
using platform::sim::PS_PER_SECOND;
inline constexpr std::uint64_t IO_PS = 1000 * PS_PER_NS;  // one port access with plainSettings()
inline constexpr std::uint16_t LPT_BASE = 0x378;
inline constexpr std::uint16_t STATUS_PORT = LPT_BASE + pc::LPT_STATUS_OFFSET;

// A wall clock that stands still except when slept on: the simulation's
// pacing shows up as the total time slept.
class FakeWallClock final : public platform::sim::WallClock {
public:
    std::uint64_t nowNs() override
    {
        ++reads;
        return now;
    }
    void sleepNs(std::uint64_t ns) override
    {
        now += ns;
        slept += ns;
        ++sleeps;
    }

    std::uint64_t now = 0;
    std::uint64_t slept = 0;
    std::uint64_t sleeps = 0;
    std::uint64_t reads = 0;
};

// 1 us per access, an exact 105/88 MHz timer clock, no pacing, no jitter.
inline SimSettings plainSettings()
{
    SimSettings settings;
    settings.clockPpm = 0;
    settings.ioNs = 1000;
    settings.jitterNs = 0;
    settings.speed = 0;
    settings.lptBase = LPT_BASE;
    return settings;
}

// Timer ticks by time t for a clock (1 + milliPpm / 1e9) times 105/88 MHz:
// floor(t * 105e6 (1 + m/1e9) / 88 / 1e12) = floor(t * 105 (1e9 + m) / 88e15).
inline std::uint64_t ticksAt(std::uint64_t ps, std::int64_t milliPpm = 0)
{
    const u128 numerator = static_cast<u128>(ps) * 105u * static_cast<std::uint64_t>(1000000000LL + milliPpm);
    return static_cast<std::uint64_t>(numerator / 88000000000000000ULL);
}

// The first picosecond of timer tick k at the exact clock: ceil(k * 88e6 / 105).
inline std::uint64_t tickStartPs(std::uint64_t k)
{
    const u128 scaled = static_cast<u128>(k) * 88000000u;
    return static_cast<std::uint64_t>((scaled + 104) / 105);
}

// Lets time pass up to `ps`, which must not be in the past.
inline void advanceTo(SimulatedPc& machine, std::uint64_t ps)
{
    if (ps < machine.nowPs()) {
        ADD_FAILURE() << "cannot go back from " << machine.nowPs() << " ps to " << ps << " ps";
        return;
    }
    machine.advancePs(ps - machine.nowPs());
}

}  // namespace simtest
