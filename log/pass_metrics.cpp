/*
 * Keeps one run's metrics state and replaces the metrics file from it after each pass.
 * openPassMetrics copies the run's labels, so these must be set before it; updatePassMetrics then
 * counts, formats and writes. Holding the messages must come after opening, which resets the
 * state, and closePassMetrics reports held failures before it resets the state again.
 */
#include "log/pass_metrics.h"

#include <cstdint>

#include "log/atomic_file.h"
#include "log/metrics_text.h"
#include "log/run_label.h"
#include "platform/console.h"
#include "platform/io/message.h"
#include "platform/text/quoted_value.h"

namespace readinglog {

namespace {

struct PassMetrics {
    std::string path;  // empty: no metrics
    MetricsLabels labels;
    PassCounts counts;
    bool failing = false;          // the last write failed
    bool held = false;             // messages wait for the end of the run
    std::uint64_t failedWrites = 0;
    std::string firstFailure;      // why the first failed write failed
};

PassMetrics metrics;

// Reads the shared path, so it must be called before the state is reset.
std::string fileName() { return "the metrics file " + platform::quotedValue(metrics.path); }

}  // namespace

std::optional<std::string> checkMetricsPath(std::string_view path)
{
    if (path.empty()) return std::nullopt;
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Tested on the name after the last slash and longer than the extension: "/m/a.prom" passes,
    // while "/m/.prom" does not.
    if (name.size() > METRICS_EXTENSION.size() && name.ends_with(METRICS_EXTENSION)) return std::nullopt;
    return "LPTFREQ_METRICS: bad value " + platform::quotedValue(path) +
           " (a file whose name ends in .prom, as the node exporter's textfile collector reads)";
}

int openPassMetrics(const std::string& path, const char* setting)
{
    metrics = PassMetrics{};
    if (path.empty()) return 0;
    const MetricsLabels labels{runLabel.board, runLabel.run};
    if (auto error = replaceFile(path, metricsText(labels, {}, std::nullopt))) {
        platform::say(platform::Priority::Error,
                      std::string(setting) + ": cannot write " + platform::quotedValue(path) + ": " + *error);
        return platform::EXIT_PLATFORM_ERROR;
    }
    // Set only once the first write has worked: after a failure the path stays empty, which keeps
    // updatePassMetrics idle.
    metrics.path = path;
    metrics.labels = labels;
    return 0;
}

void updatePassMetrics(const PassReading& reading)
{
    if (metrics.path.empty()) return;
    // Counted before the write, so a pass whose write fails still shows in the next file that
    // succeeds.
    countPass(metrics.counts, reading.flags);
    const LatestPass latest{reading.pass, reading.shownHz, statedUncertaintyHz(reading), reading.flags, reading.gateEndMs};
    const auto error = replaceFile(metrics.path, metricsText(metrics.labels, metrics.counts, latest));
    // The count goes up only on an error, and only the first one's reason is kept.
    if (error && ++metrics.failedWrites == 1) metrics.firstFailure = *error;
    // Only a change is told: passes that work, fail, fail and work give one warning and one
    // notice.
    if (!metrics.held && error && !metrics.failing)
        platform::say(platform::Priority::Warning, fileName() + " cannot be written (the readings go on): " + *error);
    else if (!metrics.held && !error && metrics.failing)
        platform::say(platform::Priority::Info, fileName() + " is written again");
    // Set after the messages, which compare this write with the one before.
    metrics.failing = error.has_value();
}

void holdPassMetricsMessages() { metrics.held = true; }

bool passMetricsOn() { return !metrics.path.empty(); }

void closePassMetrics()
{
    if (metrics.held && metrics.failedWrites > 0)
        platform::say(platform::Priority::Warning, fileName() + " could not be written at " +
                                                       std::to_string(metrics.failedWrites) + " passes (the first time: " +
                                                       metrics.firstFailure + ")");
    metrics = PassMetrics{};
}

}  // namespace readinglog
