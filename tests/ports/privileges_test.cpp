#include "platform/ports/privileges.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Only the plan is tested: really dropping root would take it from the test
// process for every test after it.
struct Plan {
    const char* name;
    const char* sudoUid;
    const char* sudoGid;
    platform::ports::ProcessIds ids;
    std::optional<platform::ports::SudoUser> target;
    std::optional<std::string> error;
};

class SudoDropPlan : public ::testing::TestWithParam<Plan> {};

TEST_P(SudoDropPlan, BecomesCallingUserOrSaysWhyNot)
{
    const Plan& c = GetParam();
    std::optional<platform::ports::SudoUser> target = platform::ports::SudoUser{12345, 12345};
    EXPECT_EQ(platform::ports::planSudoDrop(c.sudoUid, c.sudoGid, c.ids, target), c.error);
    ASSERT_EQ(target.has_value(), c.target.has_value());
    if (target) {
        EXPECT_EQ(target->uid, c.target->uid);
        EXPECT_EQ(target->gid, c.target->gid);
    }
}

using platform::ports::ProcessIds;
using platform::ports::SudoUser;
constexpr std::nullopt_t KEEP = std::nullopt;
constexpr ProcessIds ROOT{0, 0, 0, 0};
constexpr ProcessIds USER{1000, 1000, 1000, 1000};
constexpr ProcessIds SETUID_ROOT{1000, 0, 1000, 1000};
constexpr ProcessIds SETGID{1000, 1000, 1000, 0};
constexpr ProcessIds FILE_CAPABILITIES{1000, 1000, 1000, 1000, true};
#define SETID_REFUSED \
    "this copy of lptfreq is installed setuid or setgid, which is refused: remove the bit (chmod u-s,g-s) and " \
    "start it with sudo"

INSTANTIATE_TEST_SUITE_P(
    Table, SudoDropPlan,
    ::testing::Values(
        Plan{"ThroughSudo", "1000", "1000", ROOT, SudoUser{1000, 1000}, std::nullopt},
        Plan{"OtherGroup", "1001", "27", ROOT, SudoUser{1001, 27}, std::nullopt},
        Plan{"RootWithoutSudo", nullptr, nullptr, ROOT, KEEP, std::nullopt},
        Plan{"NotRoot", "1000", "1000", USER, KEEP, std::nullopt},
        Plan{"NotRootWithBadValues", "abc", nullptr, USER, KEEP, std::nullopt},
        Plan{"SudoByRoot", "0", "0", ROOT, KEEP, std::nullopt},
        Plan{"OnlyUid", "1000", nullptr, ROOT, KEEP,
             "cannot drop root privileges: SUDO_UID is set but SUDO_GID is not"},
        Plan{"OnlyGid", nullptr, "1000", ROOT, KEEP,
             "cannot drop root privileges: SUDO_GID is set but SUDO_UID is not"},
        Plan{"UidNotANumber", "abc", "1000", ROOT, KEEP, "cannot drop root privileges: bad SUDO_UID \"abc\""},
        Plan{"UidEmpty", "", "1000", ROOT, KEEP, "cannot drop root privileges: bad SUDO_UID \"\""},
        Plan{"UidNegative", "-1", "1000", ROOT, KEEP, "cannot drop root privileges: bad SUDO_UID \"-1\""},
        Plan{"UidTrailing", "1000x", "1000", ROOT, KEEP, "cannot drop root privileges: bad SUDO_UID \"1000x\""},
        Plan{"UidNoId", "4294967295", "1000", ROOT, KEEP,
             "cannot drop root privileges: bad SUDO_UID \"4294967295\""},
        Plan{"UidHuge", "99999999999999999999999", "1000", ROOT, KEEP,
             "cannot drop root privileges: bad SUDO_UID \"99999999999999999999999\""},
        // A caller who is not root cannot name the user the program becomes.
        Plan{"ForgedByAnOrdinaryUser", "0", "0", USER, KEEP, std::nullopt},
        Plan{"SetuidCopyWithForgedSudo", "1001", "1001", SETUID_ROOT, KEEP, SETID_REFUSED},
        Plan{"SetuidCopyWithoutSudo", nullptr, nullptr, SETUID_ROOT, KEEP, SETID_REFUSED},
        Plan{"SetgidCopy", nullptr, nullptr, SETGID, KEEP, SETID_REFUSED},
        Plan{"FileCapabilitiesCopy", nullptr, nullptr, FILE_CAPABILITIES, KEEP,
             "this copy of lptfreq is installed with file capabilities, which is refused: remove them (setcap -r) "
             "and start it with sudo"},
        Plan{"UidWithEscapes", "\x1b[31m", "1000", ROOT, KEEP,
             "cannot drop root privileges: bad SUDO_UID \"\\x1B[31m\""},
        Plan{"GidWithEscapes", "1000", "\x1b]0;x\x07", ROOT, KEEP,
             "cannot drop root privileges: bad SUDO_GID \"\\x1B]0;x\\x07\""},
        Plan{"GidNotANumber", "1000", "wheel", ROOT, KEEP, "cannot drop root privileges: bad SUDO_GID \"wheel\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
