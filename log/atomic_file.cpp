/*
 * Writes the new text to a sibling file named with the process id, closes it, then renames it over
 * the target. A step that fails returns its name with the system's error text, and the target is
 * touched only by the final rename.
 */
#include "log/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/io/write_all.h"

namespace readinglog {

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask, as for the reading log

std::string failure(const char* step, int error) { return std::string(step) + ": " + std::strerror(error); }

}  // namespace

std::string temporaryPath(const std::string& path, long processId)
{
    // "/m/a.prom" with id 42 gives "/m/a.prom.tmp-42": the same folder, since rename cannot cross
    // file systems.
    return path + ".tmp-" + std::to_string(processId);
}

std::optional<std::string> replaceFile(const std::string& path, std::string_view text)
{
    const std::string temporary = temporaryPath(path, static_cast<long>(getpid()));
    // One left by a process that ended while writing and had this id.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0) return failure("creating the temporary file", errno);
    const int writeError = platform::writeAll(fd, text);
    // Closed even after a failed write, so the descriptor is not leaked; close can itself report a
    // late write error.
    const int closeError = close(fd) != 0 ? errno : 0;
    if (writeError != 0 || closeError != 0) {
        unlink(temporary.c_str());
        return failure("writing the temporary file", writeError != 0 ? writeError : closeError);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved first, because unlink may change errno.
        const int renameError = errno;
        unlink(temporary.c_str());
        return failure("renaming the temporary file over it", renameError);
    }
    return std::nullopt;
}

}  // namespace readinglog
