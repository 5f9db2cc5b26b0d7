// Only one process may use timer channel 2 and the parallel port at a time:
// two counters would program the one timer under each other and both read
// wrong without knowing. The lock is an flock on a file under /run/lock,
// which the kernel releases however the holder ends. The lock is an flock,
// not an fcntl lock, because an flock holds on a file opened only for
// reading (a root-owned 0644 file, or one on a read-only /run, for a
// service's own user), and the kernel names its holder in /proc/locks,
// which the next one's message says (lock_holder.h). A file that is not a
// regular file, has more than one link, or belongs to another user than
// root or the caller is refused before anything is written into it.
#pragma once

#include <optional>
#include <string>

namespace platform::ports {

inline constexpr const char* PORT_LOCK_PATH = "/run/lock/lptfreq.lock";

class PortLock {
public:
    PortLock() = default;
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;
    ~PortLock() { release(); }

    // Takes the lock at `path` without waiting. Nothing on success; else why
    // not, naming the process that holds it.
    std::optional<std::string> acquire(const char* path);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace platform::ports
