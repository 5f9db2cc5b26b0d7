// Turns the calling process, run as root, into what systemd makes of a
// service with User=, AmbientCapabilities= and CapabilityBoundingSet= naming
// the same capabilities, and NoNewPrivileges=yes: the bounding set cut down
// to them, that user and group with no supplementary groups, and those
// capabilities permitted, effective, inheritable and ambient, so that they
// pass the exec of an unprivileged program unchanged. Used by the unit tests
// and by the emulated PC's probe.
#pragma once

#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <span>

namespace testsupport {

inline bool becomeServiceUser(uid_t uid, gid_t gid, std::span<const int> capabilities)
{
    for (int capability = 0; prctl(PR_CAPBSET_READ, capability, 0, 0, 0) >= 0; ++capability)
        if (std::find(capabilities.begin(), capabilities.end(), capability) == capabilities.end() &&
            prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            return false;
    if (prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0 || setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    for (int capability : capabilities) {
        const auto bit = 1u << (capability % 32);
        data[capability / 32].permitted |= bit;
        data[capability / 32].effective |= bit;
        data[capability / 32].inheritable |= bit;
    }
    if (syscall(SYS_capset, &header, data) != 0) return false;
    for (int capability : capabilities)
        if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, capability, 0, 0) != 0) return false;
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

}  // namespace testsupport
