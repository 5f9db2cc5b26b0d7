/*
 * Switches the process's permission for runs of I/O ports on and off through ioperm, and words a
 * refusal for the user. A request takes the ranges in order and undoes the earlier ones at the
 * first failure, so the caller holds all of them or none. Builds without port I/O refuse each
 * request, and releasing does nothing there.
 */
#include "platform/ports/port_access.h"

#include <cerrno>
#include <system_error>

#if LPTFREQ_HAS_PORT_IO
#include <sys/io.h>
#include <unistd.h>
#endif

namespace platform::ports {

namespace {

constexpr int TURN_ON = 1;
constexpr int TURN_OFF = 0;

}  // namespace

std::string portAccessError(int errorNumber, bool runningAsRoot)
{
    std::string message = "direct port access is not available: ioperm: " + std::system_category().message(errorNumber);
    // Only EPERM leads to advice about root or privileges.
    if (errorNumber != EPERM) {
        message += " (this machine or its kernel offers no I/O port access; use the simulated board: LPTFREQ_BOARD=sim)";
    } else if (runningAsRoot) {
        // Root without CAP_SYS_RAWIO (a container), or a kernel in lockdown mode.
        message += " even as root (the kernel is locked down or CAP_SYS_RAWIO is withheld; use the simulated "
                   "board: LPTFREQ_BOARD=sim)";
    } else {
        message += " (run as root, e.g. with sudo, or use the simulated board: LPTFREQ_BOARD=sim)";
    }
    return message;
}

#if LPTFREQ_HAS_PORT_IO

std::optional<std::string> requestPortAccess(std::span<const PortRange> ranges)
{
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ioperm(ranges[i].first, ranges[i].count, TURN_ON) != 0) {
            // Saved before the release below, whose own ioperm calls may overwrite errno.
            const int failure = errno;
            // Only the ranges before i were granted: failing at i = 1 gives back range 0, at i = 0
            // nothing.
            releasePortAccess(ranges.first(i));
            return portAccessError(failure, geteuid() == 0);
        }
    }
    return std::nullopt;
}

void releasePortAccess(std::span<const PortRange> ranges)
{
    // Giving up ports needs no privilege, so this works after root is dropped.
    for (const PortRange& range : ranges) ioperm(range.first, range.count, TURN_OFF);
}

#else

std::optional<std::string> requestPortAccess(std::span<const PortRange>) { return NO_PORT_IO_ON_THIS_PLATFORM; }

void releasePortAccess(std::span<const PortRange>) {}

#endif

}  // namespace platform::ports
