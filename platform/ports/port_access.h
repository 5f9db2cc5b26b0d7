// Permission for this process to use the I/O ports the counter needs, through
// ioperm(2). User space can reach ports only on Linux for x86.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/pc_hardware.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#define LPTFREQ_HAS_PORT_IO 1
#else
#define LPTFREQ_HAS_PORT_IO 0
#endif

namespace platform::ports {

// A run of consecutive I/O ports.
struct PortRange {
    std::uint16_t first;
    std::uint16_t count;
};

// Timer channel 2 with the timer's control port, and system control port B.
inline constexpr std::array<PortRange, 2> TIMER_PORTS = {{
    {pc::PORT_TIMER_CHANNEL2, pc::PORT_TIMER_CONTROL - pc::PORT_TIMER_CHANNEL2 + 1},
    {pc::PORT_SYSTEM_CONTROL, 1},
}};

// The parallel port's data, status and control registers.
constexpr std::array<PortRange, 1> lptPorts(std::uint16_t base) { return {{{base, pc::LPT_CONTROL_OFFSET + 1}}}; }

// Grants access to every range, or to none of them: returns why not.
std::optional<std::string> requestPortAccess(std::span<const PortRange> ranges);
void releasePortAccess(std::span<const PortRange> ranges);

// What an ioperm failure with this errno means and what the user can do.
std::string portAccessError(int errorNumber, bool runningAsRoot);

// The answer where this build cannot reach ports at all.
inline constexpr const char* NO_PORT_IO_ON_THIS_PLATFORM =
    "direct port access does not exist on this platform (it needs Linux on x86; use the simulated board: "
    "LPTFREQ_BOARD=sim)";

}  // namespace platform::ports
