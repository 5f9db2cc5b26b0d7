// The real machine: timer channel 2, system control port B and the parallel
// port reached with in/out instructions, for Linux on x86 with root.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/bus.h"

namespace platform::ports {

class PortBus final : public Bus {
public:
    ~PortBus() override;
    PortBus(const PortBus&) = delete;
    PortBus& operator=(const PortBus&) = delete;

    std::uint8_t readPort(std::uint16_t port) override;
    void writePort(std::uint16_t port, std::uint8_t value) override;
    // 0040:0008 answers the LPT1 base in use; other words come from the BIOS
    // data area as it was read at opening, or are 0.
    std::uint16_t readBiosWord(std::uint16_t segment, std::uint16_t offset) override;
    // Memory locked, pinned to this CPU, SCHED_FIFO where permitted; and back.
    void disableInterrupts() override;
    void enableInterrupts() override;
    // Whether the last section got SCHED_FIFO and locked memory both.
    bool lastSectionProtected() const override;

private:
    struct State;
    explicit PortBus(std::unique_ptr<State> state);
    friend std::unique_ptr<PortBus> openPortBus(std::optional<std::uint16_t> base, std::string& error);

    std::unique_ptr<State> state_;
};

// Finds LPT1 (or checks that `base` is a parallel port), gets the ports,
// checks that timer channel 2 counts, and gives up root when started through
// sudo. On failure returns null and a message for the user.
std::unique_ptr<PortBus> openPortBus(std::optional<std::uint16_t> base, std::string& error);

}  // namespace platform::ports
