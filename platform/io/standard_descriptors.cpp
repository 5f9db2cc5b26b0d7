#include "platform/io/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr const char* NOWHERE = "/dev/null";

// Whether `fd` was closed; then /dev/null takes its number (open returns
// the lowest free one, and the ones below are open by then).
bool reopenIfClosed(int fd, int access)
{
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
    const int opened = open(NOWHERE, access | O_NOCTTY);
    if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
    }
    return true;
}

}  // namespace

ClosedStandardDescriptors openClosedStandardDescriptors()
{
    ClosedStandardDescriptors closed;
    closed.input = reopenIfClosed(STDIN_FILENO, O_RDONLY);
    closed.output = reopenIfClosed(STDOUT_FILENO, O_WRONLY);
    closed.error = reopenIfClosed(STDERR_FILENO, O_WRONLY);
    return closed;
}

}  // namespace platform
