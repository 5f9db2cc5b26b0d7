// Who the program runs as. Started through sudo it gives up root once the
// ports are open: the port permissions ioperm granted stay with the process
// across the change of user, and of root's powers it keeps only the two a
// measurement needs (real-time priority and locked memory). A user given
// capabilities instead (a service) keeps the same two once the ports are
// open. A copy installed
// setuid or setgid, or with file capabilities, is refused: it would trust its
// caller's environment.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform::ports {

// The user and group sudo was called by.
struct SudoUser {
    uid_t uid;
    gid_t gid;
};

// The process's real and effective ids, and whether the kernel started it
// in secure mode (AT_SECURE: setuid, setgid or file capabilities).
struct ProcessIds {
    uid_t realUid;
    uid_t effectiveUid;
    gid_t realGid;
    gid_t effectiveGid;
    bool secureExecution = false;
};

ProcessIds currentProcessIds();

// The refusal when real and effective ids differ (a setuid or setgid copy),
// or when the copy was given file capabilities: either way it would run with
// powers its caller lacks while trusting the caller's environment.
std::optional<std::string> refuseSetId(const ProcessIds& ids);

// Who to become, from SUDO_UID and SUDO_GID (null when unset). The variables
// are believed only when the real user is root, as it is under sudo; then a
// half-set or bad pair is an error, because going on as root unasked would be
// worse than stopping. Nothing to become when not root, not started through
// sudo, or when sudo ran as root already. A setuid copy is refused.
std::optional<std::string> planSudoDrop(const char* sudoUid, const char* sudoGid, const ProcessIds& ids,
                                        std::optional<SudoUser>& target);

// What a drop keeps of root's capabilities: the real-port board keeps the
// two a measurement needs, the simulated one none.
enum class KeptCapabilities { None, Measurement };

// The capabilities `kept` stands for, as a mask of bits 1 << CAP_*.
std::uint64_t keptCapabilityMask(KeptCapabilities kept);

// The first capability in the effective or the permitted set (a permitted
// one can be raised again) that is not in `keptMask`; nothing when none is.
std::optional<int> unwantedCapability(std::uint64_t effective, std::uint64_t permitted, std::uint64_t keptMask);

// What a failure of libcap-ng's capng_change_id (its negative status) means.
std::string changeIdFailure(int status);

// Called once the ports are open (`kept` Measurement), or once the simulated
// board is made (None: under sudo it becomes the calling user, before the
// reading log is opened; whoever it runs as, it is left with no capability
// in any set, effective, permitted, inheritable, ambient and, where
// CAP_SETPCAP allows it, bounding, and with no-new-privileges set). Started through sudo it becomes the user
// who called sudo: no supplementary groups, their group, their user id. As
// that user, or as one who was not root to begin with but was given
// capabilities (a service's ambient ones), it keeps only CAP_SYS_NICE and
// CAP_IPC_LOCK, with the ambient, inheritable and bounding sets emptied
// (the bounding set only where CAP_SETPCAP was given, with no-new-privileges
// set in any case), and checks that neither root nor CAP_SYS_RAWIO can be
// taken back. Root not started through sudo keeps what it has. True when
// there was nothing to drop or the drop succeeded; otherwise false with
// `error` set. Afterwards no capability beyond the kept ones may be left
// effective or permitted.
bool dropPrivileges(KeptCapabilities kept, std::string& error);

// Whether the process could still reach beyond the ports it was given: by
// taking root back (a user id still 0, CAP_SETUID) or through port access
// of its own (CAP_SYS_RAWIO, or CAP_SETPCAP to give it back). Asks the
// kernel only; changes nothing.
bool rootRecoverable();

}  // namespace platform::ports
