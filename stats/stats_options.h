// lptfreq-stats' command line, read with getopt_long(3): --follow, --nominal
// HZ and --svg FILE (also as --nominal=HZ, --svg=FILE), --help, --version,
// and the logs, read in the order given as one log (rotated files oldest
// first; one log only with --follow), in any order among the options; "--"
// ends the options, a lone "-" is standard input.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stats {

inline constexpr const char* STATS_USAGE_LINE = "usage: lptfreq-stats [--follow] [--nominal HZ] [--svg FILE] [LOG...]";

struct StatsOptions {
    std::optional<double> nominalHz;
    std::optional<std::string> svgPath;
    std::vector<std::string> logPaths;  // none: standard input
    bool follow = false;   // --follow: the live view of the log as it grows instead of the report
    bool help = false;     // --help: print the help and nothing else
    bool version = false;  // --version: print the version and nothing else
};

// `arguments` without the program name. Returns what is wrong with them;
// options after --help or --version are not read. Uses getopt_long's
// global state, so it is for one thread at a time.
std::optional<std::string> parseStatsOptions(const std::vector<std::string>& arguments, StatsOptions& options);

// The usage, the options, the settings and where the manual is.
std::string statsHelpText();

}  // namespace stats
