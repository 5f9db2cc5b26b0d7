#include "platform/ports/privileges.h"

#include <cap-ng.h>
#include <linux/capability.h>
#include <sys/auxv.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/text/quoted_value.h"

namespace platform::ports {

namespace {

constexpr uid_t ROOT_UID = 0;
constexpr const char* CANNOT_DROP = "cannot drop root privileges: ";

// A user or group id in decimal; (id_t)-1 means "no id" to setuid and setgid.
template <typename Id>
std::optional<Id> parseId(const char* text)
{
    const char* end = text + std::strlen(text);
    unsigned long long value = 0;
    auto [stop, status] = std::from_chars(text, end, value);
    if (status != std::errc{} || stop != end || text == end) return std::nullopt;
    if (value >= std::numeric_limits<Id>::max()) return std::nullopt;
    return static_cast<Id>(value);
}

bool failed(const char* call, std::string& error)
{
    error = std::string(CANNOT_DROP) + call + ": " + std::system_category().message(errno);
    return false;
}

// What the measurement needs: SCHED_FIFO (CAP_SYS_NICE) and mlockall beyond
// the user's RLIMIT_MEMLOCK (CAP_IPC_LOCK). Everything else goes, also from
// the bounding set, so no program started later can regain it.
constexpr unsigned MEASUREMENT_CAPABILITIES[] = {CAP_SYS_NICE, CAP_IPC_LOCK};
constexpr auto EFFECTIVE_AND_PERMITTED = static_cast<capng_type_t>(CAPNG_EFFECTIVE | CAPNG_PERMITTED);

// The library's record of the process made to hold, effective and
// permitted, the measurement's capabilities among `held` (all of them when
// `held` is null), and nothing else in any set.
bool recordOnlyMeasurementCapabilities(const bool* held, std::string& error)
{
    capng_clear(CAPNG_SELECT_ALL);
    for (std::size_t i = 0; i < std::size(MEASUREMENT_CAPABILITIES); ++i) {
        if (held != nullptr && !held[i]) continue;
        if (capng_update(CAPNG_ADD, EFFECTIVE_AND_PERMITTED, MEASUREMENT_CAPABILITIES[i]) != 0) {
            error = std::string(CANNOT_DROP) + "the capabilities to keep are not known";
            return false;
        }
    }
    return true;
}

// The simulated board keeps none of them.
bool changeUserKeeping(const SudoUser& user, KeptCapabilities kept, std::string& error)
{
    constexpr bool NONE_HELD[std::size(MEASUREMENT_CAPABILITIES)] = {};
    if (!recordOnlyMeasurementCapabilities(kept == KeptCapabilities::Measurement ? nullptr : NONE_HELD, error))
        return false;
    const int status = capng_change_id(static_cast<int>(user.uid), static_cast<int>(user.gid),
                                       static_cast<capng_flags_t>(CAPNG_DROP_SUPP_GRP | CAPNG_CLEAR_BOUNDING));
    if (status != 0) {
        error = std::string(CANNOT_DROP) + changeIdFailure(status) + ": " + std::system_category().message(errno);
        return false;
    }
    return true;
}

// Empties the bounding set; this takes CAP_SETPCAP, so it is done while
// that is still held. The kernel says which capabilities it knows.
bool clearBoundingSet(std::string& error)
{
    for (int capability = 0; prctl(PR_CAPBSET_READ, capability, 0, 0, 0) >= 0; ++capability)
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return failed("emptying the bounding set", error);
    return true;
}

// The ambient set and, where CAP_SETPCAP allows it, the bounding set
// emptied; no-new-privileges keeps any capability the bounding set still
// names from coming back through an exec.
bool closeExecInheritance(std::string& error)
{
    capng_get_caps_process();
    const bool mayBound = capng_have_capability(CAPNG_EFFECTIVE, CAP_SETPCAP) != 0;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return failed("setting no-new-privileges", error);
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0)
        return failed("emptying the ambient set", error);
    return !mayBound || clearBoundingSet(error);
}

// A user that is not root but was given capabilities (a service's ambient
// ones) keeps the same two as after sudo, with the inheritable set emptied
// and no way through an exec to more.
bool keepOnlyMeasurementCapabilitiesAsUser(std::string& error)
{
    capng_get_caps_process();
    bool held[std::size(MEASUREMENT_CAPABILITIES)];
    for (std::size_t i = 0; i < std::size(MEASUREMENT_CAPABILITIES); ++i)
        held[i] = capng_have_capability(CAPNG_PERMITTED, MEASUREMENT_CAPABILITIES[i]) != 0;
    if (!closeExecInheritance(error)) return false;
    if (!recordOnlyMeasurementCapabilities(held, error)) return false;
    if (capng_apply(CAPNG_SELECT_CAPS) != 0) return failed("keeping the measurement's capabilities", error);
    return true;
}

std::string capabilityName(unsigned capability)
{
    const char* name = capng_capability_to_name(capability);
    return name != nullptr ? name : std::to_string(capability);
}

// A capability still held in the effective, permitted, inheritable or
// ambient set, as the kernel now says.
std::optional<std::string> capabilityInAnySet()
{
    if (capng_get_caps_process() != 0) return "libcap-ng cannot read the capabilities after emptying them";
    for (unsigned capability = 0; prctl(PR_CAPBSET_READ, capability, 0, 0, 0) >= 0; ++capability)
        for (capng_type_t set : {CAPNG_EFFECTIVE, CAPNG_PERMITTED, CAPNG_INHERITABLE, CAPNG_AMBIENT})
            if (capng_have_capability(set, capability))
                return "capability " + capabilityName(capability) + " is still held after emptying the sets";
    return std::nullopt;
}

// The simulated board needs no capability: every set is emptied, whoever
// the process runs as and whatever its caller granted (a service's ambient
// ones, root's own), the bounding set where CAP_SETPCAP allows it.
bool dropEveryCapability(std::string& error)
{
    if (!closeExecInheritance(error)) return false;
    capng_clear(CAPNG_SELECT_CAPS);
    if (capng_apply(CAPNG_SELECT_CAPS) != 0) return failed("emptying the capability sets", error);
    if (auto left = capabilityInAnySet()) {
        error = std::string(CANNOT_DROP) + *left;
        return false;
    }
    return true;
}

}  // namespace

// Asked without trying: setuid(0) would itself give root back if the drop
// had failed. Any of the three user ids still 0, or CAP_SETUID effective or
// permitted (which may be raised), can take root back.
bool rootRecoverable()
{
    uid_t real = 0;
    uid_t effective = 0;
    uid_t saved = 0;
    if (getresuid(&real, &effective, &saved) != 0) return true;
    if (real == ROOT_UID || effective == ROOT_UID || saved == ROOT_UID) return true;
    if (capng_get_caps_process() != 0) return true;  // what the kernel now says, not what was asked for
    if (capng_have_capability(CAPNG_EFFECTIVE, CAP_SETUID) || capng_have_capability(CAPNG_PERMITTED, CAP_SETUID))
        return true;
    for (capng_type_t set : {CAPNG_EFFECTIVE, CAPNG_PERMITTED, CAPNG_INHERITABLE, CAPNG_AMBIENT})
        if (capng_have_capability(set, CAP_SYS_RAWIO) || capng_have_capability(set, CAP_SETPCAP)) return true;
    return false;
}

namespace {

// A capability beyond the kept ones still effective or permitted (a
// permitted one can be raised again), as the kernel now says.
std::optional<std::string> capabilityLeft(KeptCapabilities kept)
{
    if (capng_get_caps_process() != 0) return "libcap-ng cannot read the capabilities after the change";
    std::uint64_t effective = 0;
    std::uint64_t permitted = 0;
    for (unsigned capability = 0; capability < 64; ++capability) {
        if (capng_have_capability(CAPNG_EFFECTIVE, capability)) effective |= std::uint64_t{1} << capability;
        if (capng_have_capability(CAPNG_PERMITTED, capability)) permitted |= std::uint64_t{1} << capability;
    }
    const auto capability = unwantedCapability(effective, permitted, keptCapabilityMask(kept));
    if (!capability) return std::nullopt;
    return "capability " + capabilityName(static_cast<unsigned>(*capability)) + " is still held after the change";
}

}  // namespace

std::uint64_t keptCapabilityMask(KeptCapabilities kept)
{
    std::uint64_t mask = 0;
    if (kept == KeptCapabilities::Measurement)
        for (unsigned capability : MEASUREMENT_CAPABILITIES) mask |= std::uint64_t{1} << capability;
    return mask;
}

std::optional<int> unwantedCapability(std::uint64_t effective, std::uint64_t permitted, std::uint64_t keptMask)
{
    const std::uint64_t unwanted = (effective | permitted) & ~keptMask;
    if (unwanted == 0) return std::nullopt;
    return std::countr_zero(unwanted);
}

std::string changeIdFailure(int status)
{
    switch (status) {
    case -1: return "libcap-ng was not initialised";
    case -2: return "libcap-ng could not keep the capabilities across the change of user";
    case -3: return "libcap-ng could not change the group id";
    case -4: return "libcap-ng could not drop the supplementary groups";
    case -5: return "libcap-ng could not change the user id";
    case -6: return "libcap-ng could not stop keeping capabilities across user changes";
    case -7: return "libcap-ng could not clear the bounding set";
    case -8: return "libcap-ng could not drop the capabilities";
    default: return "libcap-ng failed changing user with capabilities kept (" + std::to_string(status) + ")";
    }
}

ProcessIds currentProcessIds() { return {getuid(), geteuid(), getgid(), getegid(), getauxval(AT_SECURE) != 0}; }

std::optional<std::string> refuseSetId(const ProcessIds& ids)
{
    if (ids.realUid != ids.effectiveUid || ids.realGid != ids.effectiveGid)
        return std::string("this copy of lptfreq is installed setuid or setgid, which is refused: remove the bit "
                           "(chmod u-s,g-s) and start it with sudo");
    if (ids.secureExecution)
        return std::string("this copy of lptfreq is installed with file capabilities, which is refused: remove "
                           "them (setcap -r) and start it with sudo");
    return std::nullopt;
}

std::optional<std::string> planSudoDrop(const char* sudoUid, const char* sudoGid, const ProcessIds& ids,
                                        std::optional<SudoUser>& target)
{
    target.reset();
    if (auto refused = refuseSetId(ids)) return refused;
    if (ids.realUid != ROOT_UID || (sudoUid == nullptr && sudoGid == nullptr)) return std::nullopt;
    if (sudoUid == nullptr) return std::string(CANNOT_DROP) + "SUDO_GID is set but SUDO_UID is not";
    if (sudoGid == nullptr) return std::string(CANNOT_DROP) + "SUDO_UID is set but SUDO_GID is not";
    const auto uid = parseId<uid_t>(sudoUid);
    if (!uid) return std::string(CANNOT_DROP) + "bad SUDO_UID " + platform::quotedValue(sudoUid);
    const auto gid = parseId<gid_t>(sudoGid);
    if (!gid) return std::string(CANNOT_DROP) + "bad SUDO_GID " + platform::quotedValue(sudoGid);
    if (*uid != ROOT_UID) target = SudoUser{*uid, *gid};
    return std::nullopt;
}

bool dropPrivileges(KeptCapabilities kept, std::string& error)
{
    const ProcessIds ids = currentProcessIds();
    std::optional<SudoUser> target;
    if (auto bad = planSudoDrop(std::getenv("SUDO_UID"), std::getenv("SUDO_GID"), ids, target)) {
        error = *bad;
        return false;
    }
    if (target) {
        if (!changeUserKeeping(*target, kept, error)) return false;
    } else if (kept == KeptCapabilities::None) {
        return dropEveryCapability(error);  // the simulation not started through sudo: as it was started, without capabilities
    } else if (ids.effectiveUid != ROOT_UID) {
        if (!keepOnlyMeasurementCapabilitiesAsUser(error)) return false;
    } else {
        return true;  // root itself, unasked to become anyone else
    }
    if (rootRecoverable()) {
        error = std::string(CANNOT_DROP) + "root or port access could be taken back";
        return false;
    }
    if (auto left = capabilityLeft(kept)) {
        error = std::string(CANNOT_DROP) + *left;
        return false;
    }
    return kept == KeptCapabilities::Measurement || dropEveryCapability(error);
}

}  // namespace platform::ports
