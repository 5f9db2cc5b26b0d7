#include "platform/ports/port_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "platform/ports/lock_holder.h"
#include "platform/text/quoted_value.h"

namespace platform::ports {

namespace {

// Every user may open it for reading, which is all an flock needs: the
// counter may run as root one time and as a service's own user the next.
// Only its owner writes the holder's id into it, for a person to read.
constexpr mode_t LOCK_FILE_MODE = 0644;
constexpr int OPEN_FLAGS = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
constexpr std::size_t PID_TEXT_SIZE = 24;
constexpr std::size_t MESSAGE_SIZE = 320;
constexpr uid_t ROOT = 0;

std::string cannotLock(const char* path, const char* what, int error)
{
    return std::string("cannot take the port lock ") + quotedValue(path) + ": " + what + ": " + std::strerror(error);
}

std::string refused(const char* path, const char* why)
{
    return std::string("cannot take the port lock ") + quotedValue(path) + ": " + why +
           "; remove it, and the next counter makes it anew";
}

std::string inUse(const char* path, const std::optional<LockHolder>& holder)
{
    char message[MESSAGE_SIZE];
    if (holder && holder->name == "lptfreq")
        std::snprintf(message, sizeof message,
                      "timer channel 2 and the parallel port are in use by another lptfreq (process %ld); only one "
                      "counter may use them at a time",
                      holder->pid);
    else if (holder)
        std::snprintf(message, sizeof message,
                      "timer channel 2 and the parallel port are in use: process %ld (%s) holds the port lock %s; "
                      "only one counter may use them at a time",
                      holder->pid, holder->name.empty() ? "name unknown" : holder->name.c_str(),
                      quotedValue(path).c_str());
    else
        std::snprintf(message, sizeof message,
                      "timer channel 2 and the parallel port are in use by another lptfreq; only one counter may use "
                      "them at a time");
    return message;
}

// Why the file found may not serve as the lock, or nothing. Checked on the
// open file before anything is written into it: root would otherwise
// truncate whatever file a user linked or named there.
std::optional<std::string> unfitLockFile(const char* path, const struct stat& status)
{
    char why[MESSAGE_SIZE];
    if (!S_ISREG(status.st_mode)) return refused(path, "it is not a regular file");
    if (status.st_nlink != 1) {
        std::snprintf(why, sizeof why, "it has %ju links, a lock file has one", static_cast<std::uintmax_t>(status.st_nlink));
        return refused(path, why);
    }
    if (status.st_uid != ROOT && status.st_uid != getuid()) {
        std::snprintf(why, sizeof why, "it belongs to user %ju, neither root nor this user (%ju)",
                      static_cast<std::uintmax_t>(status.st_uid), static_cast<std::uintmax_t>(getuid()));
        return refused(path, why);
    }
    return std::nullopt;
}

bool openForWriting(int fd) { return (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

void writeOwnPid(int fd)
{
    if (!openForWriting(fd)) return;
    char text[PID_TEXT_SIZE];
    const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(getpid()));
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text, static_cast<std::size_t>(length), 0) != length) {
        // The lock holds without the id, which only a person reads.
    }
}

// The lock file, made if missing. Not through a link (the folder is writable
// by all), and without O_CREAT on a file that is there already: the kernel
// refuses that on another user's file in a sticky folder. A file that may
// only be read (another user's, or on a file system mounted read-only, as
// under systemd's ProtectSystem) still locks.
int openLockFile(const char* path)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open(path, O_RDWR | OPEN_FLAGS);
        if (fd >= 0) return fd;
        if (errno == EACCES || errno == EROFS) return open(path, O_RDONLY | OPEN_FLAGS);
        if (errno != ENOENT) return -1;
        const int made = open(path, O_RDWR | O_CREAT | O_EXCL | OPEN_FLAGS, LOCK_FILE_MODE);
        if (made >= 0) {
            if (fchmod(made, LOCK_FILE_MODE) != 0) {
                // Left with the umask's mode: other users may not read it.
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
    if (fstat(fd, &status) != 0) {
        const int failure = errno;
        close(fd);
        return cannotLock(path, "fstat", failure);
    }
    if (auto unfit = unfitLockFile(path, status)) {
        close(fd);
        return unfit;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int failure = errno;
        std::string message = failure == EWOULDBLOCK ? inUse(path, lockHolder(fd)) : cannotLock(path, "flock", failure);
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
