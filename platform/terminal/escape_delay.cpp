/*
 * Parses a setting's text as a whole number and caps it at the maximum.
 */
#include "platform/terminal/escape_delay.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

namespace platform::terminal {

int escapeDelayMs(const char* setting)
{
    if (setting == nullptr) return DEFAULT_ESCAPE_DELAY_MS;
    const char* end = setting + std::strlen(setting);
    int delay = 0;
    const auto [stop, status] = std::from_chars(setting, end, delay);
    // from_chars stops at the "m" of "50ms", so stop != end rejects it.
    if (setting == end || status != std::errc{} || stop != end || delay < 0) return DEFAULT_ESCAPE_DELAY_MS;
    return std::min(delay, MAX_ESCAPE_DELAY_MS);
}

}  // namespace platform::terminal
