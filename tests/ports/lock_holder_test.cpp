// /proc/locks read for the port lock's holder: the exclusive flock on the
// very file (device and inode), not a waiter, not another kind of lock, not
// a holder whose id this process cannot see.
#include "platform/ports/lock_holder.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using platform::ports::flockHolderPid;

constexpr unsigned MAJOR = 0x00;
constexpr unsigned MINOR = 0x1a;
constexpr ino_t INODE = 4711;

struct LocksCase {
    const char* name;
    const char* locks;
    std::optional<long> holder;
};

class LockHolderFromProcLocks : public ::testing::TestWithParam<LocksCase> {};

TEST_P(LockHolderFromProcLocks, NamesTheKernelsHolder)
{
    EXPECT_EQ(flockHolderPid(GetParam().locks, MAJOR, MINOR, INODE), GetParam().holder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockHolderFromProcLocks,
    ::testing::Values(
        LocksCase{"TheFlockOnTheFile", "1: FLOCK  ADVISORY  WRITE 158 00:1a:4711 0 EOF\n", 158},
        LocksCase{"AmongOthers",
                  "1: POSIX  ADVISORY  WRITE 99 00:1a:4711 0 EOF\n"
                  "2: FLOCK  ADVISORY  WRITE 12 08:01:4711 0 EOF\n"
                  "3: FLOCK  ADVISORY  WRITE 13 00:1a:47110 0 EOF\n"
                  "4: FLOCK  ADVISORY  WRITE 2024 00:1a:4711 0 EOF\n"
                  "4: -> FLOCK  ADVISORY  WRITE 3000 00:1a:4711 0 EOF\n",
                  2024},
        LocksCase{"AWaiterIsNoHolder", "4: -> FLOCK  ADVISORY  WRITE 3000 00:1a:4711 0 EOF\n", std::nullopt},
        LocksCase{"AHolderInAnotherPidNamespace", "1: FLOCK  ADVISORY  WRITE 0 00:1a:4711 0 EOF\n", std::nullopt},
        LocksCase{"ASharedLockIsNotOurs", "1: FLOCK  ADVISORY  READ  77 00:1a:4711 0 EOF\n", std::nullopt},
        LocksCase{"NoLocks", "", std::nullopt},
        LocksCase{"ABrokenLine", "1: FLOCK  ADVISORY  WRITE\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
