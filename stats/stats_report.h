// The statistics of each run as text, for standard output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stats/run_statistics.h"

namespace stats {

std::string renderReport(const std::vector<RunStatistics>& runs, std::optional<double> nominalHz);

}  // namespace stats
