// Replacing a file whole: a reader that opens it at any moment finds either
// the old text or the new one, never a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace readinglog {

// The temporary file beside `path` that the new text is written to first:
// its name does not end in `path`'s extension, so a reader that takes files
// by extension never takes it.
std::string temporaryPath(const std::string& path, long processId);

// Writes `text` to the temporary file (made anew, never through a link, with
// the mode a new file gets from the umask) and renames it over `path`.
// Nothing on success; else what failed, with the temporary file removed and
// `path` as it was.
std::optional<std::string> replaceFile(const std::string& path, std::string_view text);

}  // namespace readinglog
