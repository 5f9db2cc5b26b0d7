#include "platform/ports/port_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/quoted_value.h"

namespace platform::ports {

namespace {

// Every user may write the holder's id: the counter may run as root one
// time and as a service's own user the next.
constexpr mode_t LOCK_FILE_MODE = 0666;
constexpr int OPEN_FLAGS = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
constexpr std::size_t PID_TEXT_SIZE = 24;

std::string cannotLock(const char* path, const char* what, int error)
{
    return std::string("cannot take the port lock ") + quotedValue(path) + ": " + what + ": " + std::strerror(error);
}

// The holder's process id as it wrote it, or nothing when the file does not
// hold one (yet).
std::optional<long> holderPid(int fd)
{
    char text[PID_TEXT_SIZE] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return std::nullopt;
    long pid = 0;
    const auto [end, status] = std::from_chars(text, text + got, pid);
    if (status != std::errc{} || end == text || pid <= 0) return std::nullopt;
    return pid;
}

std::string inUse(std::optional<long> pid)
{
    char message[256];
    if (pid)
        std::snprintf(message, sizeof message,
                      "timer channel 2 and the parallel port are in use by another lptfreq (process %ld); only one "
                      "counter may use them at a time",
                      *pid);
    else
        std::snprintf(message, sizeof message,
                      "timer channel 2 and the parallel port are in use by another lptfreq; only one counter may use "
                      "them at a time");
    return message;
}

void writeOwnPid(int fd)
{
    char text[PID_TEXT_SIZE];
    const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(getpid()));
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text, static_cast<std::size_t>(length), 0) != length) {
        // The lock holds without the id; the next one's message then has none.
    }
}

// The lock file, made if missing. Not through a link (the folder is writable
// by all), and without O_CREAT on a file that is there already: the kernel
// refuses that on another user's file in a sticky folder. A file that may
// only be read still locks; the holder's id then stays as it was.
int openLockFile(const char* path)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open(path, O_RDWR | OPEN_FLAGS);
        if (fd >= 0) return fd;
        if (errno == EACCES) return open(path, O_RDONLY | OPEN_FLAGS);
        if (errno != ENOENT) return -1;
        const int made = open(path, O_RDWR | O_CREAT | O_EXCL | OPEN_FLAGS, LOCK_FILE_MODE);
        if (made >= 0) {
            if (fchmod(made, LOCK_FILE_MODE) != 0) {
                // Left with the umask's mode: other users lock it read-only.
            }
            return made;
        }
        if (errno != EEXIST) return -1;  // else made meanwhile by another: open that one
    }
    return -1;
}

}  // namespace

std::optional<std::string> PortLock::acquire(const char* path)
{
    if (fd_ >= 0) return std::nullopt;
    const int fd = openLockFile(path);
    if (fd < 0) return cannotLock(path, "open", errno);
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return cannotLock(path, "not a regular file", EINVAL);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int failure = errno;
        std::string message = failure == EWOULDBLOCK ? inUse(holderPid(fd)) : cannotLock(path, "flock", failure);
        close(fd);
        return message;
    }
    writeOwnPid(fd);
    fd_ = fd;
    return std::nullopt;
}

void PortLock::release()
{
    if (fd_ < 0) return;
    close(fd_);  // closing the only descriptor of the file releases the lock
    fd_ = -1;
}

}  // namespace platform::ports
