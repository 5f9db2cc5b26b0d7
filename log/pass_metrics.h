// The metrics file (LPTFREQ_METRICS=FILE, --metrics=FILE): after every pass
// the whole file is replaced with the metrics of the run so far
// (metrics_text.h), for the node exporter's textfile collector, which reads
// the files in its folder whose names end in .prom. Without the setting
// nothing is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "log/reading_log.h"

namespace readinglog {

// The extension the collector reads.
inline constexpr std::string_view METRICS_EXTENSION = ".prom";

// Nothing for a path the collector would read (or an empty one: no metrics);
// else the message, naming LPTFREQ_METRICS.
std::optional<std::string> checkMetricsPath(std::string_view path);

// Starts the run's metrics in `path` (empty: none) once the run is labelled:
// the counters at 0, no pass yet. Returns 0, or 2 after a message on
// standard error naming the setting as `setting`.
int openPassMetrics(const std::string& path, const char* setting = "LPTFREQ_METRICS");

// Counts the pass and replaces the file; does nothing without metrics. A
// failed write is said on standard error once, and again when writing
// works again: the measurement goes on either way.
void updatePassMetrics(const PassReading& reading);

// Holds those messages until closePassMetrics, for a run whose screen
// holds the terminal meanwhile.
void holdPassMetricsMessages();

// Whether a metrics file is being written.
bool passMetricsOn();

// Ends the run's metrics; the file stays as the last pass left it. Where the
// messages were held, says how many writes failed, if any, and why the
// first did.
void closePassMetrics();

}  // namespace readinglog
