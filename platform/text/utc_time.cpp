/*
 * Converts between milliseconds since the epoch and fixed-position UTC text, both ways through a
 * day number and the time within that day. The chrono calendar types turn day numbers into dates
 * and back, so the local time zone plays no part. Parsing checks digits, then separators, then
 * ranges, and gives nothing at the first failure.
 */
#include "platform/text/utc_time.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace platform {

namespace {

using namespace std::chrono;

constexpr std::int64_t MS_PER_DAY = 86'400'000;

// Floor division: instants before the epoch belong to the day before.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// `count` decimal digits at `text[at]`, or nothing.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    // Checked before any character is read, so a text that is too short gives nothing.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool charAt(std::string_view text, std::size_t at, char c) { return at < text.size() && text[at] == c; }

}  // namespace

void formatUtcMilliseconds(std::int64_t millisecondsSinceEpoch, char* out, std::size_t size)
{
    // For -1 the day is -1 and the time 86,399,999 ms, which prints as 1969-12-31T23:59:59.999Z;
    // plain division would give day 0 and a negative time.
    const std::int64_t dayNumber = floorDiv(millisecondsSinceEpoch, MS_PER_DAY);
    const std::int64_t msOfDay = millisecondsSinceEpoch - dayNumber * MS_PER_DAY;
    const year_month_day date{sys_days{days{dayNumber}}};
    std::snprintf(out, size, "%04d-%02u-%02uT%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%03" PRId64 "Z",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  msOfDay / 3'600'000, msOfDay / 60'000 % 60, msOfDay / 1000 % 60, msOfDay % 1000);
}

// YYYY-MM-DDTHH:MM:SS[.mmm]Z, exactly.
std::optional<std::int64_t> parseUtcMilliseconds(std::string_view text)
{
    const auto y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const auto h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    if (!charAt(text, 4, '-') || !charAt(text, 7, '-') || !charAt(text, 10, 'T') || !charAt(text, 13, ':') ||
        !charAt(text, 16, ':'))
        return std::nullopt;
    // The seconds end at offset 19. With a fraction, end moves to 23, where the Z must be the last
    // character.
    std::size_t end = 19;
    int ms = 0;
    if (charAt(text, end, '.')) {
        const auto fraction = digitsAt(text, end + 1, 3);
        if (!fraction) return std::nullopt;
        ms = *fraction;
        end += 4;
    }
    if (!charAt(text, end, 'Z') || end + 1 != text.size()) return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    // Must precede the conversion to days, which would carry 30 February over into March.
    if (!date.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    const std::int64_t dayNumber = sys_days{date}.time_since_epoch().count();
    return dayNumber * MS_PER_DAY + ((*h * 60 + *mi) * 60 + *s) * std::int64_t{1000} + ms;
}

}  // namespace platform
