#include "platform/ports/privileges.h"

#include <cap-ng.h>
#include <linux/capability.h>
#include <sys/auxv.h>
#include <unistd.h>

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

bool failed(const char* call, std::string& error)
{
    error = std::string(CANNOT_DROP) + call + ": " + std::system_category().message(errno);
    return false;
}

// What the measurement needs: SCHED_FIFO (CAP_SYS_NICE) and mlockall beyond
// the user's RLIMIT_MEMLOCK (CAP_IPC_LOCK). Everything else goes, also from
// the bounding set, so no program started later can regain it.
bool keepOnlyMeasurementCapabilities(const SudoUser& user, std::string& error)
{
    capng_clear(CAPNG_SELECT_BOTH);
    if (capng_updatev(CAPNG_ADD, static_cast<capng_type_t>(CAPNG_EFFECTIVE | CAPNG_PERMITTED), CAP_SYS_NICE,
                      CAP_IPC_LOCK, -1) != 0) {
        error = std::string(CANNOT_DROP) + "the capabilities to keep are not known";
        return false;
    }
    const int status = capng_change_id(static_cast<int>(user.uid), static_cast<int>(user.gid),
                                       static_cast<capng_flags_t>(CAPNG_DROP_SUPP_GRP | CAPNG_CLEAR_BOUNDING));
    if (status != 0) return failed("changing user with capabilities kept", error);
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

bool dropSudoPrivileges(std::string& error)
{
    std::optional<SudoUser> target;
    if (auto bad = planSudoDrop(std::getenv("SUDO_UID"), std::getenv("SUDO_GID"), currentProcessIds(), target)) {
        error = *bad;
        return false;
    }
    if (!target) return true;
    if (!keepOnlyMeasurementCapabilities(*target, error)) return false;
    capng_get_caps_process();  // what the kernel now says, not what was asked for
    if (setuid(ROOT_UID) == 0 || capng_have_capability(CAPNG_EFFECTIVE, CAP_SETUID) ||
        capng_have_capability(CAPNG_EFFECTIVE, CAP_SYS_RAWIO)) {
        error = std::string(CANNOT_DROP) + "root could be taken back after the change of user";
        return false;
    }
    return true;
}

}  // namespace platform::ports
