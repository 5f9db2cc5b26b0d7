/*
 * Checks the text given when port access is refused, and that opening the bus hands on that very
 * text. The table passes error numbers straight to portAccessError. The fixture makes a real
 * request first, keeps the refusal for comparison, and skips its tests where access is granted.
 */
#include "platform/ports/port_bus.h"
#include "platform/ports/port_lock.h"

#include <cerrno>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/ports/port_access.h"

namespace {

struct AccessError {
    const char* name;
    int errorNumber;
    // Changes the advice for EPERM: an ordinary user is told to run as root, while root is told
    // what may still be withholding access.
    bool root;
    const char* message;
};

class PortAccessError : public ::testing::TestWithParam<AccessError> {};

TEST_P(PortAccessError, SaysWhatFailedAndWhatToDo)
{
    const AccessError& c = GetParam();
    EXPECT_EQ(platform::ports::portAccessError(c.errorNumber, c.root), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortAccessError,
    ::testing::Values(
        AccessError{"NotPermittedAsUser", EPERM, false,
                    "direct port access is not available: ioperm: Operation not permitted (run as root, e.g. with "
                    "sudo, or use the simulated board: LPTFREQ_BOARD=sim)"},
        AccessError{"NotPermittedAsRoot", EPERM, true,
                    "direct port access is not available: ioperm: Operation not permitted even as root (the kernel "
                    "is locked down or CAP_SYS_RAWIO is withheld; use the simulated board: LPTFREQ_BOARD=sim)"},
        AccessError{"NotImplemented", ENOSYS, true,
                    "direct port access is not available: ioperm: Function not implemented (this machine or its "
                    "kernel offers no I/O port access; use the simulated board: LPTFREQ_BOARD=sim)"},
        AccessError{"Invalid", EINVAL, false,
                    "direct port access is not available: ioperm: Invalid argument (this machine or its kernel "
                    "offers no I/O port access; use the simulated board: LPTFREQ_BOARD=sim)"}),
    [](const auto& info) { return std::string(info.param.name); });

// This machine is expected to refuse port access (a container, an ordinary
// user, or no x86): opening then fails cleanly with the reason.
class PortBusOnThisMachine : public ::testing::TestWithParam<std::optional<std::uint16_t>> {
protected:
    void SetUp() override
    {
        refusal_ = platform::ports::requestPortAccess(platform::ports::TIMER_PORTS);
        if (!refusal_) {
            // Given back before skipping, so the process does not keep the access for later tests.
            platform::ports::releasePortAccess(platform::ports::TIMER_PORTS);
            GTEST_SKIP() << "this process may use I/O ports, so opening would reach the real hardware";
        }
    }
    // Always set when a test body runs, since SetUp skips the test otherwise; the bodies rely on
    // this when they dereference it.
    std::optional<std::string> refusal_;
};

TEST_P(PortBusOnThisMachine, FailsWithTheReasonAndNoBus)
{
    std::string error;
    const auto bus = platform::ports::openPortBus(GetParam(), error);
    EXPECT_EQ(bus, nullptr);
    // The same text is expected with and without a given base, so a failed search for a port must
    // not be reported in its place.
    EXPECT_EQ(error, *refusal_);
    EXPECT_NE(error.find("port access"), std::string::npos) << error;
}

// Another counter holding the lock (or another test of this suite) changes
// nothing for a process without port access: it learns what it lacks.
TEST_P(PortBusOnThisMachine, SaysWhatItLacksEvenWhileAnotherHoldsTheLock)
{
    platform::ports::PortLock other;
    // The result is not checked: if another process already has the lock, it is held all the same.
    other.acquire(platform::ports::PORT_LOCK_PATH);
    std::string error;
    const auto bus = platform::ports::openPortBus(GetParam(), error);
    EXPECT_EQ(bus, nullptr);
    // The missing access must be reported here, not the lock's own refusal.
    EXPECT_EQ(error, *refusal_);
}

// Without a base, openPortBus has to discover one itself.
INSTANTIATE_TEST_SUITE_P(Table, PortBusOnThisMachine,
                         ::testing::Values(std::optional<std::uint16_t>(0x378), std::nullopt),
                         [](const auto& info) { return std::string(info.param ? "GivenBase" : "DiscoveredBase"); });

}  // namespace
