/*
 * Repeats write() from where the last one stopped; empty text returns 0 without a call.
 */
#include "platform/io/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform {

int writeAll(int fd, std::string_view text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Taking nothing leaves done where it was, so going on could loop forever.
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace platform
