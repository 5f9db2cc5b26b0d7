// The counter's metrics in Prometheus's text format, as the node exporter's
// textfile collector serves them: the latest pass's reading, its stated
// uncertainty, its flags and when its gate ended, and the passes counted by
// flag since the run started. Every series carries the run's board and
// label, so that the files of several counters can be told apart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "log/reading_log_columns.h"

namespace readinglog {

// Passes since the run started: those without any flag, and those with each
// flag of FLAG_NAMES (in its order).
struct PassCounts {
    std::uint64_t clean = 0;
    std::array<std::uint64_t, FLAG_NAMES.size()> byFlag{};
};

// Counts a pass with these measure::PassFlag bits.
void countPass(PassCounts& counts, unsigned flags);

// What the metrics say of the latest pass.
struct LatestPass {
    std::uint32_t pass = 0;      // the log's pass number (1, 2, ... since the measurement started)
    double hz = 0.0;             // the reading shown, hertz
    double uncertaintyHz = 0.0;  // the log's stated uncertainty of it, hertz
    unsigned flags = 0;          // measure::PassFlag bits
    std::int64_t gateEndMs = 0;  // UTC of its gate's end, ms since the epoch
};

// The labels every series carries.
struct MetricsLabels {
    std::string board;  // "sim" or "ports:0x378"
    std::string run;    // the run's label, as in the log
};

// A label's value between its quotes: backslash, double quote and line end
// escaped as the format asks.
std::string escapedLabelValue(std::string_view value);

// A sample's value: the shortest decimal that reads back the same, in plain
// digits where they fit in 32 characters; NaN, +Inf and -Inf.
std::string sampleValue(double value);

// The whole file: HELP and TYPE lines, then the samples; the latest pass's
// series only once there was one.
std::string metricsText(const MetricsLabels& labels, const PassCounts& counts, const std::optional<LatestPass>& latest);

}  // namespace readinglog
