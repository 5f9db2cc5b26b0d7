// The simulated PC: the parts of a PC/AT the counter touches (timer channel 2,
// system control port 0x61, LPT1 with the divider board, the BIOS data area
// and the interrupt flag), driven by a virtual clock that every port access
// advances. Devices compute their state from the clock when accessed.
//
// Time base: an access sees the devices at the clock's time when it starts;
// the clock then moves on by io-ns (varied per access with io-jitter-ns).
// The first access happens at t = 0.
// Levels: every divider output is high in the first half of each of its
// periods counted from t = 0 (details in divider_board.h).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/bus.h"
#include "platform/sim/sim_settings.h"
#include "platform/sim/wall_clock.h"

namespace platform::sim {

class SimulatedPc : public Bus {
public:
    explicit SimulatedPc(const SimSettings& settings, WallClock& wallClock = systemWallClock());
    ~SimulatedPc() override;

    std::uint8_t readPort(std::uint16_t port) override;
    void writePort(std::uint16_t port, std::uint8_t value) override;
    std::uint16_t readBiosWord(std::uint16_t segment, std::uint16_t offset) override;
    void disableInterrupts() override;
    void enableInterrupts() override;
    std::uint64_t clockNs() override;  // the virtual clock
    // NOTE: stands for a busy wait: the virtual clock moves on by exactly
    // `ns`, with no port access and no jitter.
    void pauseNs(std::uint64_t ns) override;

    // Inspection and control for tests and benchmarks.
    std::uint64_t nowPs() const;
    void advancePs(std::uint64_t ps);  // lets time pass without a port access
    bool interruptsEnabled() const;
    std::uint64_t portAccesses() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::sim
