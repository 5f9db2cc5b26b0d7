/*
 * Checks the decisions around giving up root: whom to become, which capabilities may remain, how a
 * failed change is worded, and whether root could still be regained. The first three are questions
 * about plain values, so tables of named rows feed ids, strings, bit masks and status codes to the
 * functions and compare the answers, with no privilege touched. The last depends on the ids the
 * kernel holds for a process, so it runs in a child that changes them for real and reports through
 * its exit code. No state passes from one test to another.
 */
#include "platform/ports/privileges.h"

#include <linux/capability.h>
#include <unistd.h>

#include <cstdlib>

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Only the plan is tested: really dropping root would take it from the test
// process for every test after it.
struct Plan {
    const char* name;
    // The text of SUDO_UID, and below it SUDO_GID, as the environment would give it; null stands
    // for a variable that is not set, which is a different case from an empty one.
    const char* sudoUid;
    const char* sudoGid;
    platform::ports::ProcessIds ids;
    // Empty together with an empty error means the process carries on as the user it already is.
    std::optional<platform::ports::SudoUser> target;
    std::optional<std::string> error;
};

class SudoDropPlan : public ::testing::TestWithParam<Plan> {};

TEST_P(SudoDropPlan, BecomesCallingUserOrSaysWhyNot)
{
    const Plan& c = GetParam();
    // Starts out filled with an id no row expects, so a plan that merely leaves the target alone
    // fails. It has to be emptied when nothing is to be dropped, and on an error too.
    std::optional<platform::ports::SudoUser> target = platform::ports::SudoUser{12345, 12345};
    EXPECT_EQ(platform::ports::planSudoDrop(c.sudoUid, c.sudoGid, c.ids, target), c.error);
    // Stops here on a mismatch, since the lines below dereference both optionals.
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
// Real user 1000 with effective user 0, as a setuid-root program started by an ordinary user has;
// SETGID shows the same split in the group pair.
constexpr ProcessIds SETUID_ROOT{1000, 0, 1000, 1000};
constexpr ProcessIds SETGID{1000, 1000, 1000, 0};
// All four ids are ordinary here, so only the fifth value tells this process from USER.
constexpr ProcessIds FILE_CAPABILITIES{1000, 1000, 1000, 1000, true};
#define SETID_REFUSED \
    "this copy of lptfreq is installed setuid or setgid, which is refused: remove the bit (chmod u-s,g-s) and " \
    "start it with sudo"

// The ids are judged before the strings: "abc" is no error for USER, and SETUID_ROOT is refused
// even with a well-formed 1001. For ROOT both variables must be there and be whole decimal
// numbers. 4294967295 fits 32 bits but equals (uid_t)-1, which setresuid reads as "leave this id
// unchanged", so taking it would drop nothing. Control bytes in a bad value are expected back as
// visible text, byte 0x1b as the four characters \x1B, so the message cannot steer a terminal.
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

namespace {

using platform::ports::KeptCapabilities;

// Widened to 64 bits before the shift: the table goes up to capability 63, which a plain int could
// not hold.
constexpr std::uint64_t bit(int capability) { return std::uint64_t{1} << capability; }

struct Sets {
    const char* name;
    KeptCapabilities kept;
    std::uint64_t effective;
    std::uint64_t permitted;
    // The number of the capability found, not its mask; empty when both sets stay within the kept
    // ones.
    std::optional<int> unwanted;
};

class CapabilitiesAfterTheDrop : public ::testing::TestWithParam<Sets> {};

// A capability left in the permitted set alone can be raised again at any
// time, so it counts as much as an effective one.
TEST_P(CapabilitiesAfterTheDrop, OnlyTheKeptOnesInEitherSet)
{
    const Sets& c = GetParam();
    EXPECT_EQ(platform::ports::unwantedCapability(c.effective, c.permitted, platform::ports::keptCapabilityMask(c.kept)),
              c.unwanted);
}

// Spelled out here rather than taken from keptCapabilityMask, so that a mask lacking either one
// fails the first row.
constexpr std::uint64_t MEASUREMENT = bit(CAP_SYS_NICE) | bit(CAP_IPC_LOCK);

// A row has at most one capability too many, so which of several is named first is left open. Kept
// ones that are missing are not reported: with only bit 63 permitted the answer is 63, though
// CAP_SYS_NICE and CAP_IPC_LOCK are absent.
INSTANTIATE_TEST_SUITE_P(
    Table, CapabilitiesAfterTheDrop,
    ::testing::Values(Sets{"MeasurementKept", KeptCapabilities::Measurement, MEASUREMENT, MEASUREMENT, std::nullopt},
                      Sets{"NothingLeft", KeptCapabilities::None, 0, 0, std::nullopt},
                      Sets{"PermittedSysAdmin", KeptCapabilities::Measurement, MEASUREMENT,
                           MEASUREMENT | bit(CAP_SYS_ADMIN), CAP_SYS_ADMIN},
                      Sets{"PermittedSetuidOnly", KeptCapabilities::Measurement, 0, bit(CAP_SETUID), CAP_SETUID},
                      Sets{"EffectiveRawio", KeptCapabilities::Measurement, bit(CAP_SYS_RAWIO), 0, CAP_SYS_RAWIO},
                      Sets{"SimulationKeepsNotEvenNice", KeptCapabilities::None, 0, bit(CAP_SYS_NICE), CAP_SYS_NICE},
                      Sets{"TheLastCapability", KeptCapabilities::Measurement, 0, bit(63), 63}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChangeIdStatus {
    const char* name;
    int status;
    const char* meaning;
};

class ChangeIdFailure : public ::testing::TestWithParam<ChangeIdStatus> {};

// libcap-ng says which step of the change failed; errno alone may be 0 or
// left from an earlier call.
TEST_P(ChangeIdFailure, SaysWhichStepFailed)
{
    EXPECT_EQ(platform::ports::changeIdFailure(GetParam().status), GetParam().meaning);
}

// A status without a wording of its own, -42 here, still gives a message, with the number in it.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeIdFailure,
    ::testing::Values(ChangeIdStatus{"NotInitialised", -1, "libcap-ng was not initialised"},
                      ChangeIdStatus{"Group", -3, "libcap-ng could not change the group id"},
                      ChangeIdStatus{"User", -5, "libcap-ng could not change the user id"},
                      ChangeIdStatus{"Bounding", -7, "libcap-ng could not clear the bounding set"},
                      ChangeIdStatus{"Unknown", -42,
                                     "libcap-ng failed changing user with capabilities kept (-42)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A drop that left root's saved user id: the check finds it without taking
// root back (setuid(0) would have succeeded, and made the process root
// again), and with all three ids another user's and nothing permitted it
// finds nothing.
TEST(RootRecoverable, AsksWithoutTakingRootBack)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root can set up a saved user id of 0";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The changes of user id happen in the death test's child, so the test process stays root for
    // the tests after it. Exit codes 3 to 6 tell which step went wrong.
    EXPECT_EXIT(
        {
            if (setresuid(65534, 65534, 0) != 0) std::_Exit(3);
            const bool savedRootFound = platform::ports::rootRecoverable();
            if (geteuid() != 65534) std::_Exit(4);  // the check made it root again
            if (setresuid(0, 0, 0) != 0 || setresuid(65534, 65534, 65534) != 0) std::_Exit(5);
            std::_Exit(savedRootFound && !platform::ports::rootRecoverable() ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
