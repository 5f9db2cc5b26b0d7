// The machine as the counter sees it: I/O ports, the BIOS data area and the
// processor's interrupt flag. One implementation is chosen at start-up (the
// simulated PC or direct port access) and the core never knows which.
#pragma once

#include <cstdint>

namespace platform {

class Bus {
public:
    virtual ~Bus() = default;

    // One byte from an I/O port; takes effect at once and in program order.
    virtual std::uint8_t readPort(std::uint16_t port) = 0;
    virtual void writePort(std::uint16_t port, std::uint8_t value) = 0;

    // The 16-bit word at segment:offset of the BIOS data area.
    virtual std::uint16_t readBiosWord(std::uint16_t segment, std::uint16_t offset) = 0;

    // Maskable interrupts off and on again around a measurement.
    virtual void disableInterrupts() = 0;
    virtual void enableInterrupts() = 0;

    // The machine's clock in nanoseconds, to tell how long a measurement
    // really took: CLOCK_MONOTONIC on real hardware, the simulated PC's own
    // clock there.
    virtual std::uint64_t clockNs();

    // Lets `ns` pass on that clock without touching a port: a busy wait on
    // clockNs(). A bus whose clock moves only with its own accesses gives
    // its own.
    virtual void pauseNs(std::uint64_t ns);

    // Whether the last stretch between disableInterrupts and enableInterrupts
    // ran as it should: false only where the machine refused what stands in
    // for "interrupts off" (real-time priority on Linux).
    virtual bool lastSectionProtected() const { return true; }
};

// The bus in use. Set once at start-up (and by tests); never null afterwards.
Bus& bus();
void setBus(Bus* bus);

}  // namespace platform
