// The text of the accuracy Monte Carlo's report lines: one formatted line,
// and a goal's verdict.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// A line of at most 255 characters (longer ones are cut).
std::string formatLine(const char* pattern, auto... values)
{
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

inline const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace bench
