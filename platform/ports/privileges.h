// Giving up root after the ports are open, when the program was started
// through sudo: the port permissions ioperm granted stay with the process
// across setuid, so the measurement needs root no longer.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform::ports {

// The user and group sudo was called by.
struct SudoUser {
    uid_t uid;
    gid_t gid;
};

// Who to become, from SUDO_UID and SUDO_GID (null when unset): nothing when
// the process is not root or was not started through sudo, or when sudo ran
// as root already. Returns an error when the variables are half set or bad,
// because going on as root unasked would be worse than stopping.
std::optional<std::string> planSudoDrop(const char* sudoUid, const char* sudoGid, bool effectiveRoot,
                                        std::optional<SudoUser>& target);

// Becomes the user who called sudo: no supplementary groups, their group,
// their user id, and checks root cannot be taken back. True when there was
// nothing to drop or the drop succeeded; otherwise false with `error` set.
// SCHED_FIFO and locking memory then need the user's own RLIMIT_RTPRIO and
// RLIMIT_MEMLOCK; without them a measurement runs without them.
bool dropSudoPrivileges(std::string& error);

}  // namespace platform::ports
