// A value from the environment as messages quote it: in double quotes, cut
// to its first QUOTED_VALUE_LIMIT bytes, with every byte that is not
// printable ASCII written as \xNN, so that a huge value or one holding
// escape sequences never reaches the terminal as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t QUOTED_VALUE_LIMIT = 40;

// "value", or "first 40 bytes"... (N bytes) when it is longer; quotes and
// backslashes inside are escaped with a backslash.
std::string quotedValue(std::string_view value);

}  // namespace platform
