// UTC instants as ISO 8601 text with milliseconds, "2026-12-22T16:08:27.123Z":
// written by the reading log, read back by lptfreq-stats. The proleptic
// Gregorian calendar, no leap seconds, as the system clock counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr std::size_t UTC_TEXT_SIZE = 32;  // room for any year the clock can give

// `millisecondsSinceEpoch` (may be negative) into `out`, always terminated.
void formatUtcMilliseconds(std::int64_t millisecondsSinceEpoch, char* out, std::size_t size);

// The instant of a text written as above (the milliseconds may be left out),
// in milliseconds since the epoch; nothing when the text is not of that form
// or names no real date and time.
std::optional<std::int64_t> parseUtcMilliseconds(std::string_view text);

}  // namespace platform
