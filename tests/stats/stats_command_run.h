// lptfreq-stats run as a command inside the tests: its status and what it
// wrote to standard output and standard error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "stats/stats_command.h"

namespace testing_support {

struct StatsResult {
    int status;
    std::string output;
    std::string errors;
};

inline StatsResult runStats(const std::vector<std::string>& arguments, const std::string& standardInput = "")
{
    std::istringstream in(standardInput);
    std::ostringstream out, err;
    const int status = stats::runStatsCommand(arguments, in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace testing_support
