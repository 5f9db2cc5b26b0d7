// Writing a whole text: all of it to a file, and the error of a device that
// takes none of it.
#include "platform/io/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(WriteAll, WritesTheWholeText)
{
    char path[] = "/tmp/lptfreq-write-all.XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string text(300000, 'x');  // more than one write of a pipe or a page
    EXPECT_EQ(platform::writeAll(fd, text), 0);
    EXPECT_EQ(lseek(fd, 0, SEEK_END), static_cast<off_t>(text.size()));
    close(fd);
    unlink(path);
}

TEST(WriteAll, SaysTheErrorOfAFailedWrite)
{
    const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(platform::writeAll(fd, "a line\n"), ENOSPC);
    close(fd);
    EXPECT_EQ(platform::writeAll(-1, "a line\n"), EBADF);
}

TEST(WriteAll, WritesNothingForAnEmptyText) { EXPECT_EQ(platform::writeAll(-1, ""), 0); }

}  // namespace
