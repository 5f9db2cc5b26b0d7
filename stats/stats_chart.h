// The reading log as an SVG picture: the trend of every run (the readings
// against time, in ppm from the nominal frequency or the run's mean) above
// their Allan deviations on log-log axes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stats/run_statistics.h"

namespace stats {

// The same runs give the same text, byte for byte.
std::string renderStatsChart(const std::vector<RunStatistics>& runs, std::optional<double> nominalHz);

}  // namespace stats
