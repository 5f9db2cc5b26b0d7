// lptfreq-stats [--nominal HZ] [--svg FILE] [LOG...]: the statistics of a
// reading log (standard input when no LOG is given; several files, plain or
// gzip-compressed, read in order as one log) on standard output, and
// optionally its charts as SVG; or its help or version.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace stats {

inline constexpr int STATS_OK = 0;
inline constexpr int STATS_USAGE = 1;      // the command line is wrong
inline constexpr int STATS_BAD_INPUT = 2;  // the log cannot be read, is not a log, or is empty; the SVG not written

// `arguments` without the program name. Messages go to `errors`.
int runStatsCommand(const std::vector<std::string>& arguments, std::istream& standardInput, std::ostream& output,
                    std::ostream& errors);

}  // namespace stats
