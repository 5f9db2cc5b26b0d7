/*
 * Finds which process holds an exclusive flock on an open file. fstat gives the file's device and
 * inode, the text of /proc/locks is searched line by line for them, and the first match gives the
 * pid, from which the command name is read.
 */
#include "platform/ports/lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform::ports {

namespace {

constexpr const char* PROC_LOCKS = "/proc/locks";

// One line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 4711 08:02:1234 0 EOF".
struct LockLine {
    std::string kind;
    std::string access;
    long pid = 0;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long long inode = 0;
};

std::optional<LockLine> parseLockLine(const std::string& line)
{
    std::istringstream in(line);
    std::string number;
    std::string advisory;
    std::string file;
    LockLine lock;
    // A waiter's line reads "1: -> FLOCK ...", so the arrow lands where the kind is expected and
    // the line is dropped.
    if (!(in >> number >> lock.kind) || lock.kind == "->") return std::nullopt;
    if (!(in >> advisory >> lock.access >> lock.pid >> file)) return std::nullopt;
    // The device numbers are hexadecimal, the inode decimal: "08:02:1234" gives major 8, minor 2,
    // inode 1234.
    if (std::sscanf(file.c_str(), "%x:%x:%llu", &lock.major, &lock.minor, &lock.inode) != 3) return std::nullopt;
    return lock;
}

// An unreadable file, as when the process has ended meanwhile, gives an empty name; lockHolder
// still reports the pid.
std::string commandName(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace

std::optional<long> flockHolderPid(std::string_view procLocks, unsigned major, unsigned minor, ino_t inode)
{
    std::istringstream lines{std::string(procLocks)};
    for (std::string line; std::getline(lines, line);) {
        const std::optional<LockLine> lock = parseLockLine(line);
        if (!lock || lock->kind != "FLOCK" || lock->access != "WRITE" || lock->pid <= 0) continue;
        if (lock->major == major && lock->minor == minor && lock->inode == static_cast<unsigned long long>(inode))
            return lock->pid;
    }
    return std::nullopt;
}

std::optional<LockHolder> lockHolder(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0) return std::nullopt;
    std::ifstream in(PROC_LOCKS);
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<long> pid = flockHolderPid(text.str(), major(status.st_dev), minor(status.st_dev), status.st_ino);
    if (!pid) return std::nullopt;
    return LockHolder{*pid, commandName(*pid)};
}

}  // namespace platform::ports
