// The benchmarks' numeric command-line arguments.
#pragma once

#include <charconv>
#include <cstring>
#include <system_error>

namespace bench {

// A number (whole or decimal, as T is) that spans the whole text, else false.
template <typename T>
bool parseEntireNumber(const char* text, T& value)
{
    const char* end = text + std::strlen(text);
    const auto [stop, status] = std::from_chars(text, end, value);
    return text != end && status == std::errc{} && stop == end;
}

}  // namespace bench
