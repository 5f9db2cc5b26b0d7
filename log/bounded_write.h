// Writing the reading log without letting it stop or end the counter: a
// reader of a FIFO that went away (SIGPIPE) or a file past `ulimit -f`
// (SIGXFSZ) gives an error instead of ending the process, and a FIFO whose
// reader stops reading holds the writer up for a bounded time only.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace readinglog {

// How long one log line may take to be written before logging stops.
inline constexpr int LOG_WRITE_PATIENCE_MS = 1000;

struct BoundedWrite {
    std::size_t written = 0;  // bytes taken
    int error = 0;            // errno of the failure; ETIMEDOUT when the time ran out; 0 when all was written
};

// Writes all `size` bytes to `fd` (which may be non-blocking) within
// `patienceMs`, with SIGPIPE and SIGXFSZ held off in the calling thread and
// one of them that the write raised taken back.
BoundedWrite writeBounded(int fd, const char* bytes, std::size_t size, int patienceMs);

// The size of the regular file behind `fd`, or -1 (a pipe, a terminal, no
// descriptor at all).
off_t regularFileSize(int fd);

// Takes back the first part of a line that a file took before it filled (a
// full disk, `ulimit -f`), so that it ends with its last whole line. Only
// when the file has grown by exactly that part since it measured
// `sizeBefore`: anything else appended meanwhile is not ours to cut.
void cutPartialLine(int fd, off_t sizeBefore, std::size_t partWritten);

}  // namespace readinglog
