// The lock that keeps a second counter off timer channel 2 and the port:
// the second taker is refused with the holder's process id as the kernel
// lists it, the lock is free again once the first lets go, and a file that
// could be turned against root (a link, a FIFO, a folder) is refused before
// anything is written into it.
#include "platform/ports/port_lock.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

std::string readAll(const std::string& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The holder is this test's process (another open file of the same lock, as
// another process has): the kernel names it, with its command name, which
// is not lptfreq's.
TEST_F(PortLockTest, ASecondTakerIsRefusedWithTheHoldersProcessId)
{
    PortLock first;
    ASSERT_EQ(first.acquire(path.c_str()), std::nullopt);
    PortLock second;
    const auto refusal = second.acquire(path.c_str());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("in use: process " + std::to_string(getpid()) + " (lptfreq_tests) holds the port lock"),
              std::string::npos)
        << *refusal;
    EXPECT_FALSE(second.held());
}

// A holder that wrote another process id into the file (or a counter that
// held it once and is gone) is not believed: the kernel's holder is named.
TEST_F(PortLockTest, TheFilesTextIsNotTakenForTheHolder)
{
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(release[1]);
        PortLock lock;
        const bool taken = !lock.acquire(path.c_str());
        std::ofstream(path) << "1\n";
        char byte = taken ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) < 0) _exit(1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    PortLock second;
    const auto refusal = second.acquire(path.c_str());
    close(release[1]);
    close(release[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("process " + std::to_string(child) + " "), std::string::npos) << *refusal;
    EXPECT_EQ(refusal->find("process 1 "), std::string::npos) << *refusal;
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

// Made by root, the file must still serve a service's own user next time:
// every user may read it, which an flock needs; only its owner writes it.
TEST_F(PortLockTest, TheFileItMakesEveryUserCanLock)
{
    const mode_t previous = umask(027);
    PortLock lock;
    ASSERT_EQ(lock.acquire(path.c_str()), std::nullopt);
    umask(previous);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(readAll(path), std::to_string(getpid()) + "\n");
}

// As a service's user finds the package's root-owned 0644 file: it may not
// write it, and locks it read-only; a second taker is still refused. Run as
// root, the check runs as user 65534 in a child; else on a file of the
// user's own that it may only read.
TEST_F(PortLockTest, AFileThatMayOnlyBeReadLocksAndExcludes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::ofstream(path) << "";
    ASSERT_EQ(chmod(path.c_str(), getuid() == 0 ? 0644 : 0444), 0);
    EXPECT_EXIT(
        {
            if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
            if (access(path.c_str(), W_OK) == 0) std::_Exit(4);
            PortLock first;
            if (first.acquire(path.c_str()) || !first.held()) std::_Exit(5);
            PortLock second;
            if (!second.acquire(path.c_str())) std::_Exit(6);
            std::_Exit(readAll(path).empty() ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "");
}

// A file another user made in the place of the lock (to keep the service
// out with a mode of 0600, say) is refused by name, not taken.
TEST_F(PortLockTest, AnotherUsersFileIsRefused)
{
    if (getuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    std::ofstream(path) << "";
    ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0);
    PortLock lock;
    const auto refusal = lock.acquire(path.c_str());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("it belongs to user 12345, neither root nor this user (0)"), std::string::npos) << *refusal;
    EXPECT_EQ(readAll(path), "");
}

// A hard link to a file worth keeping, in the place of the lock: refused,
// and the file is left as it was.
TEST_F(PortLockTest, AFileWithASecondLinkIsRefusedUntouched)
{
    const std::string target = path + ".target";
    std::ofstream(target) << "secret data\n";
    std::filesystem::create_hard_link(target, path);
    PortLock lock;
    const auto refusal = lock.acquire(path.c_str());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("it has 2 links"), std::string::npos) << *refusal;
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(readAll(target), "secret data\n");
    std::filesystem::remove(target);
}

struct UnfitFile {
    const char* name;
    void (*make)(const std::string& path);
    const char* said;
};

class PortLockUnfitFile : public PortLockTest, public ::testing::WithParamInterface<UnfitFile> {};

TEST_P(PortLockUnfitFile, IsRefused)
{
    GetParam().make(path);
    PortLock lock;
    const auto refusal = lock.acquire(path.c_str());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find(GetParam().said), std::string::npos) << *refusal;
    EXPECT_FALSE(lock.held());
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Table, PortLockUnfitFile,
                         ::testing::Values(UnfitFile{"Fifo", [](const std::string& p) { mkfifo(p.c_str(), 0666); },
                                                     "it is not a regular file"},
                                           UnfitFile{"Folder", [](const std::string& p) { mkdir(p.c_str(), 0755); },
                                                     "open: Is a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
