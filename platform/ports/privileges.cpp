#include "platform/ports/privileges.h"

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace platform::ports {

namespace {

constexpr uid_t ROOT_UID = 0;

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
    error = std::string("cannot drop root privileges: ") + call + ": " + std::system_category().message(errno);
    return false;
}

}  // namespace

std::optional<std::string> planSudoDrop(const char* sudoUid, const char* sudoGid, bool effectiveRoot,
                                        std::optional<SudoUser>& target)
{
    target.reset();
    if (!effectiveRoot || (sudoUid == nullptr && sudoGid == nullptr)) return std::nullopt;
    if (sudoUid == nullptr) return std::string("cannot drop root privileges: SUDO_GID is set but SUDO_UID is not");
    if (sudoGid == nullptr) return std::string("cannot drop root privileges: SUDO_UID is set but SUDO_GID is not");
    const auto uid = parseId<uid_t>(sudoUid);
    if (!uid) return "cannot drop root privileges: bad SUDO_UID \"" + std::string(sudoUid) + "\"";
    const auto gid = parseId<gid_t>(sudoGid);
    if (!gid) return "cannot drop root privileges: bad SUDO_GID \"" + std::string(sudoGid) + "\"";
    if (*uid != ROOT_UID) target = SudoUser{*uid, *gid};
    return std::nullopt;
}

bool dropSudoPrivileges(std::string& error)
{
    std::optional<SudoUser> target;
    if (auto bad = planSudoDrop(std::getenv("SUDO_UID"), std::getenv("SUDO_GID"), geteuid() == ROOT_UID, target)) {
        error = *bad;
        return false;
    }
    if (!target) return true;
    // Groups first: once the user id is no longer root they cannot be changed.
    if (setgroups(0, nullptr) != 0) return failed("setgroups", error);
    if (setgid(target->gid) != 0) return failed("setgid", error);
    if (setuid(target->uid) != 0) return failed("setuid", error);
    if (setuid(ROOT_UID) == 0) {
        error = "cannot drop root privileges: root could be taken back after setuid";
        return false;
    }
    return true;
}

}  // namespace platform::ports
