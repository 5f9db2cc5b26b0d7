#include "platform/ports/privileges.h"

#include <cap-ng.h>
#include <linux/capability.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/quoted_value.h"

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

constexpr int MEASUREMENT_CAPABILITIES[] = {CAP_SYS_NICE, CAP_IPC_LOCK};

// The kept capabilities in both the effective and the permitted set, no
// others, also none in the bounding set, so that no program started later
// can regain any: SCHED_FIFO (CAP_SYS_NICE) and mlockall beyond the user's
// RLIMIT_MEMLOCK (CAP_IPC_LOCK) for the real ports, nothing for the simulation.
bool changeUserKeeping(const SudoUser& user, KeptCapabilities kept, std::string& error)
{
    capng_clear(CAPNG_SELECT_BOTH);
    if (kept == KeptCapabilities::Measurement) {
        for (int capability : MEASUREMENT_CAPABILITIES) {
            if (capng_update(CAPNG_ADD, static_cast<capng_type_t>(CAPNG_EFFECTIVE | CAPNG_PERMITTED),
                             static_cast<unsigned>(capability)) != 0) {
                error = std::string(CANNOT_DROP) + "the capabilities to keep are not known";
                return false;
            }
        }
    }
    const int status = capng_change_id(static_cast<int>(user.uid), static_cast<int>(user.gid),
                                       static_cast<capng_flags_t>(CAPNG_DROP_SUPP_GRP | CAPNG_CLEAR_BOUNDING));
    if (status != 0) {
        error = std::string(CANNOT_DROP) + changeIdFailure(status) + ": " + std::system_category().message(errno);
        return false;
    }
    return true;
}

// The effective and permitted sets as the kernel now has them.
bool currentCapabilities(std::uint64_t& effective, std::uint64_t& permitted)
{
    if (capng_get_caps_process() != 0) return false;
    effective = permitted = 0;
    for (unsigned capability = 0; capability < 64; ++capability) {
        if (capng_have_capability(CAPNG_EFFECTIVE, capability)) effective |= std::uint64_t{1} << capability;
        if (capng_have_capability(CAPNG_PERMITTED, capability)) permitted |= std::uint64_t{1} << capability;
    }
    return true;
}

// After the change: root cannot be had again, and no capability beyond the
// kept ones is effective or permitted.
bool checkDropped(KeptCapabilities kept, std::string& error)
{
    std::uint64_t effective = 0;
    std::uint64_t permitted = 0;
    if (!currentCapabilities(effective, permitted)) {
        error = std::string(CANNOT_DROP) + "libcap-ng cannot read the capabilities after the change of user";
        return false;
    }
    if (setuid(ROOT_UID) == 0) {
        error = std::string(CANNOT_DROP) + "root could be taken back after the change of user";
        return false;
    }
    if (const auto capability = unwantedCapability(effective, permitted, keptCapabilityMask(kept))) {
        const char* name = capng_capability_to_name(static_cast<unsigned>(*capability));
        error = std::string(CANNOT_DROP) + "capability " + (name != nullptr ? name : std::to_string(*capability)) +
                " is still held after the change of user";
        return false;
    }
    return true;
}

}  // namespace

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

std::uint64_t keptCapabilityMask(KeptCapabilities kept)
{
    std::uint64_t mask = 0;
    if (kept == KeptCapabilities::Measurement)
        for (int capability : MEASUREMENT_CAPABILITIES) mask |= std::uint64_t{1} << capability;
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

bool dropSudoPrivileges(KeptCapabilities kept, std::string& error)
{
    std::optional<SudoUser> target;
    if (auto bad = planSudoDrop(std::getenv("SUDO_UID"), std::getenv("SUDO_GID"), currentProcessIds(), target)) {
        error = *bad;
        return false;
    }
    if (!target) return true;
    return changeUserKeeping(*target, kept, error) && checkDropped(kept, error);
}

}  // namespace platform::ports
