// Writing a whole text to a file descriptor: again after a short write or
// one a signal interrupted, until all of it is taken or a write fails.
#pragma once

#include <string_view>

namespace platform {

// 0 once all of `text` is written to `fd`; else the errno of the write that
// failed (EIO for one that took nothing).
int writeAll(int fd, std::string_view text);

}  // namespace platform
