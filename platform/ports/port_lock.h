// Only one process may use timer channel 2 and the parallel port at a time:
// two counters would program the one timer under each other and both read
// wrong without knowing. The lock is an flock on a file under /run/lock,
// which the kernel releases however the holder ends; the file holds the
// holder's process id for the message the next one gives.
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
