// Descriptors 0 to 2 closed at start are opened on /dev/null, so that the
// next file opened does not take their number; open ones are left alone.
#include "platform/io/standard_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// Compares the device number of the open node with that of /dev/null. st_rdev means something for
// device nodes, hence the S_ISCHR check, and a closed descriptor gives false because fstat fails.
bool isDevNull(int fd)
{
    struct stat seen {};
    struct stat null {};
    return fstat(fd, &seen) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(seen.st_mode) && seen.st_rdev == null.st_rdev;
}

struct ClosedCase {
    const char* name;
    int fd;
};

class StandardDescriptors : public ::testing::TestWithParam<ClosedCase> {};

// Runs in a child process, since closing a standard descriptor here would take it from the test
// runner as well.
TEST_P(StandardDescriptors, AClosedOneIsOpenedOnDevNull)
{
    // The threadsafe style starts the test program afresh for the child instead of carrying on
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int fd = GetParam().fd;
    // The child passes when the flag of the closed descriptor is the one set, that descriptor is
    // now /dev/null, and the next open gets a number above 2. open returns the lowest free number,
    // so with 0 left closed it would return 0. Exit code 1 means a failed check, 2 that even the
    // message could not be written.
    EXPECT_EXIT(
        {
            const int kept = dup(STDERR_FILENO);  // to say what failed
            close(fd);
            const platform::ClosedStandardDescriptors closed = platform::openClosedStandardDescriptors();
            const bool said = (fd == 0 && closed.input && !closed.output && !closed.error) ||
                              (fd == 1 && closed.output && !closed.input && !closed.error) ||
                              (fd == 2 && closed.error && !closed.input && !closed.output);
            const int next = open("/dev/null", O_RDONLY);
            const bool ok = said && isDevNull(fd) && next > 2;
            if (!ok && write(kept, "wrong\n", 6) < 0) std::_Exit(2);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, StandardDescriptors,
                         ::testing::Values(ClosedCase{"Input", 0}, ClosedCase{"Output", 1}, ClosedCase{"Error", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the tests run with: an open one keeps its file.
TEST(StandardDescriptors, OpenOnesAreLeftAlone)
{
    struct stat before[3] {};
    bool open[3] = {};
    // fstat fails on a closed descriptor, which records how each one stood before the call.
    for (int fd = 0; fd < 3; ++fd) open[fd] = fstat(fd, &before[fd]) == 0;
    const platform::ClosedStandardDescriptors closed = platform::openClosedStandardDescriptors();
    EXPECT_EQ(closed.input, !open[0]);
    EXPECT_EQ(closed.output, !open[1]);
    EXPECT_EQ(closed.error, !open[2]);
    for (int fd = 0; fd < 3; ++fd) {
        struct stat after {};
        // Open or closed before, each of the three must be open afterwards.
        ASSERT_EQ(fstat(fd, &after), 0);
        // One that was closed has no earlier inode to compare with.
        if (open[fd]) {
            EXPECT_EQ(before[fd].st_ino, after.st_ino) << "descriptor " << fd;
        }
    }
}

}  // namespace
