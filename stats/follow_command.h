// lptfreq-stats --follow [LOG]: the live view of a reading log as it grows,
// on the terminal, until q or Ctrl-C (status 0); a fault or an ending
// signal gives the terminal back too.
#pragma once

#include <ostream>

#include "stats/stats_options.h"

namespace stats {

// Messages (a log that cannot be opened, no terminal) go to `errors`.
// Returns 0 after q or Ctrl-C, STATS_BAD_INPUT when it cannot start, 128 +
// the signal's number after another ending signal.
int runFollow(const StatsOptions& options, std::ostream& errors);

}  // namespace stats
