/*
 * Sends a buffer through a loop of write calls that resumes after a short write and waits in poll
 * while the descriptor is full, all against one deadline. A guard object masks two signals around
 * that loop and consumes the one a failed write raised before the old mask returns. For a regular
 * file the size is measured before writing, and that size with the count of bytes taken decides
 * whether a partial line can be cut off.
 */
#include "log/bounded_write.h"

#include <poll.h>
#include <sys/stat.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace readinglog {

namespace {

using Clock = std::chrono::steady_clock;

sigset_t writeSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    sigaddset(&set, SIGXFSZ);
    return set;
}

// While it lives, SIGPIPE and SIGXFSZ are blocked in this thread; one that a
// write raised here (and that was not waiting before) is taken back, so it
// neither ends the process nor reaches the session's signal channel later.
class WriteSignalsHeld {
public:
    WriteSignalsHeld() : held_(writeSignals())
    {
        pthread_sigmask(SIG_BLOCK, &held_, &previous_);
        // Standard signals do not queue: one already pending here would merge with one from write,
        // so takeBack leaves it alone.
        sigpending(&pendingBefore_);
    }
    // Unmasking delivers whatever is still pending, so takeBack has to run before this.
    ~WriteSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    WriteSignalsHeld(const WriteSignalsHeld&) = delete;
    WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;

    void takeBack(int error)
    {
        const int signal = error == EPIPE ? SIGPIPE : error == EFBIG ? SIGXFSZ : 0;
        if (signal == 0 || sigismember(&pendingBefore_, signal)) return;
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        const timespec now{0, 0};
        sigtimedwait(&only, nullptr, &now);
    }

private:
    sigset_t held_;
    sigset_t previous_{};
    sigset_t pendingBefore_{};
};

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Zero makes poll return at once; a negative timeout would make it wait without limit.
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

BoundedWrite writeBounded(int fd, const char* bytes, std::size_t size, int patienceMs)
{
    WriteSignalsHeld held;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(patienceMs);
    BoundedWrite result;
    while (result.written < size) {
        const ssize_t done = write(fd, bytes + result.written, size - result.written);
        if (done > 0) {
            result.written += static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{fd, POLLOUT, 0};
            const int ready = poll(&writable, 1, millisecondsLeft(deadline));
            // A closed or broken descriptor also counts as ready; the next write then fetches the
            // real error.
            if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
            result.error = ETIMEDOUT;
            return result;
        }
        // The errno is saved before takeBack, whose own calls may overwrite it. A write that
        // returns 0 sets none, hence EIO.
        result.error = done < 0 ? errno : EIO;
        held.takeBack(result.error);
        return result;
    }
    return result;
}

off_t regularFileSize(int fd)
{
    struct stat status {};
    return fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : -1;
}

void cutPartialLine(int fd, off_t sizeBefore, std::size_t partWritten)
{
    if (partWritten == 0 || sizeBefore < 0) return;
    // With 4096 bytes before and 30 taken, only a size of 4126 allows the cut.
    if (regularFileSize(fd) != sizeBefore + static_cast<off_t>(partWritten)) return;
    if (ftruncate(fd, sizeBefore) != 0) {
        // The part stays; the writer stops here all the same.
    }
}

}  // namespace readinglog
