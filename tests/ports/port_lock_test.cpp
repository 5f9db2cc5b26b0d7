// The lock that keeps a second counter off timer channel 2 and the port:
// the second taker is refused with the first one's process id, and the lock
// is free again once the first lets go.
#include "platform/ports/port_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::ports::PortLock;

class PortLockTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(path); }
    void TearDown() override { std::filesystem::remove(path); }
    // Each test runs as a process of its own, side by side with the others:
    // a file per process, so that one test's lock is not another's.
    const std::string path = ::testing::TempDir() + "lptfreq-port-lock-test-" + std::to_string(getpid()) + ".lock";
};

TEST_F(PortLockTest, ASecondTakerIsRefusedWithTheHoldersProcessId)
{
    PortLock first;
    ASSERT_EQ(first.acquire(path.c_str()), std::nullopt);
    PortLock second;  // another open file of the same lock, as another process has
    const auto refusal = second.acquire(path.c_str());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("in use by another lptfreq (process " + std::to_string(getpid()) + ")"),
              std::string::npos)
        << *refusal;
    EXPECT_FALSE(second.held());
}

TEST_F(PortLockTest, IsFreeOnceTheHolderLetsGo)
{
    {
        PortLock first;
        ASSERT_EQ(first.acquire(path.c_str()), std::nullopt);
    }
    PortLock second;
    EXPECT_EQ(second.acquire(path.c_str()), std::nullopt);
    EXPECT_TRUE(second.held());
}

// Made by root, the file must still serve a service's own user next time.
TEST_F(PortLockTest, TheFileItMakesEveryUserCanLock)
{
    const mode_t previous = umask(022);
    PortLock lock;
    ASSERT_EQ(lock.acquire(path.c_str()), std::nullopt);
    umask(previous);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666u);
}

TEST_F(PortLockTest, ALinkInThePlaceOfTheFileIsNotFollowed)
{
    const std::string target = path + ".target";
    std::ofstream(target) << "keep\n";
    std::filesystem::create_symlink(target, path);
    PortLock lock;
    const auto refusal = lock.acquire(path.c_str());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("cannot take the port lock"), std::string::npos) << *refusal;
    std::ifstream in(target);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep");
    std::filesystem::remove(target);
}

}  // namespace
