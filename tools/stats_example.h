// The README's example of the reading log: a simulated minute of readings
// with edge jitter, logged by the real counter and given to lptfreq-stats.
#pragma once

#include <filesystem>

namespace tools {

// Writes FOLDER/stats.svg and prints lptfreq-stats' report; false (after a
// message) when the run or the statistics fail.
bool writeStatsExample(const std::filesystem::path& folder);

}  // namespace tools
