// The logging guide's example of the reading log: a simulated minute of readings
// with edge jitter, logged by the real counter and given to lptfreq-stats.
#pragma once

#include <filesystem>
#include <string>

namespace tools {

// lptfreq-stats' report of the run, its log kept in `folder` while it is
// read, and with `svg` its chart written there; empty (after a message) when
// the run or the statistics fail.
std::string statsExampleReport(const std::filesystem::path& folder, const std::filesystem::path* svg);

// Writes FOLDER/stats.svg and prints lptfreq-stats' report; false (after a
// message) when the run or the statistics fail.
bool writeStatsExample(const std::filesystem::path& folder);

}  // namespace tools
