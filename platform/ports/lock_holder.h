// Who holds the port lock, as the kernel tells it: the flock locks of every
// file are listed in /proc/locks with the holder's process id and the file's
// device and inode. The lock file's own text is never taken for it: any
// process that holds the lock, or had it once, may have written anything.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::ports {

struct LockHolder {
    long pid = 0;
    std::string name;  // its command name (/proc/PID/comm), or empty when unknown
};

// The process id of the exclusive flock on the file (device major and minor,
// inode) among /proc/locks' lines; nothing when none is listed with a
// process id this process can see (a holder in another pid namespace shows
// as 0). Waiters ("->") are not holders.
std::optional<long> flockHolderPid(std::string_view procLocks, unsigned major, unsigned minor, ino_t inode);

// The holder of the flock on the file open as `fd`, from /proc/locks.
std::optional<LockHolder> lockHolder(int fd);

}  // namespace platform::ports
