// The log's writes never end or hold up the counter: a FIFO whose reader
// left and a file past the size limit give an error, not SIGPIPE or SIGXFSZ
// (both at their default, which ends the process), and a FIFO that nobody
// empties gives up when the patience runs out.
#include "log/bounded_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "log_test_support.h"

namespace {

using readinglog::writeBounded;

const std::string LINE(200, 'x');

bool pending(int signal)
{
    sigset_t set;
    sigpending(&set);
    return sigismember(&set, signal) == 1;
}

class DefaultDisposition {
public:
    explicit DefaultDisposition(int signal) : signal_(signal) { previous_ = std::signal(signal, SIG_DFL); }
    ~DefaultDisposition() { std::signal(signal_, previous_); }
    DefaultDisposition(const DefaultDisposition&) = delete;
    DefaultDisposition& operator=(const DefaultDisposition&) = delete;

private:
    int signal_;
    void (*previous_)(int) = SIG_DFL;
};

TEST(BoundedWrite, AReaderThatLeftIsAnErrorNotSigpipe)
{
    const DefaultDisposition standard(SIGPIPE);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const auto done = writeBounded(ends[1], LINE.data(), LINE.size(), 1000);
    close(ends[1]);
    EXPECT_EQ(done.error, EPIPE);
    EXPECT_EQ(done.written, 0u);
    EXPECT_FALSE(pending(SIGPIPE));
}

TEST(BoundedWrite, AFilePastTheSizeLimitIsAnErrorNotSigxfsz)
{
    const DefaultDisposition standard(SIGXFSZ);
    const auto path = testing_support::scratchPath(".csv");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto done = writeBounded(fd, LINE.data(), LINE.size(), 1000);
    setrlimit(RLIMIT_FSIZE, &saved);
    close(fd);
    std::filesystem::remove(path);
    EXPECT_EQ(done.error, EFBIG);
    EXPECT_FALSE(pending(SIGXFSZ));
}

// A reader that stops reading: once the pipe is full the write waits no
// longer than its patience (none here), where a blocking one waited for ever.
TEST(BoundedWrite, AFifoNobodyEmptiesGivesUpInTime)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    readinglog::BoundedWrite done;
    for (int line = 0; line < 100000 && done.error == 0; ++line)
        done = writeBounded(ends[1], LINE.data(), LINE.size(), 0);
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(done.error, ETIMEDOUT);
}

}  // namespace
