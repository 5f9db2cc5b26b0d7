#include "log/pass_metrics.h"

#include "log/atomic_file.h"
#include "log/metrics_text.h"
#include "log/run_label.h"
#include "platform/console.h"
#include "platform/message.h"
#include "platform/quoted_value.h"

namespace readinglog {

namespace {

struct PassMetrics {
    std::string path;  // empty: no metrics
    MetricsLabels labels;
    PassCounts counts;
    bool failing = false;  // the last write failed (and was said)
};

PassMetrics metrics;

}  // namespace

std::optional<std::string> checkMetricsPath(std::string_view path)
{
    if (path.empty()) return std::nullopt;
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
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
    metrics.path = path;
    metrics.labels = labels;
    return 0;
}

void updatePassMetrics(const PassReading& reading)
{
    if (metrics.path.empty()) return;
    countPass(metrics.counts, reading.flags);
    const LatestPass latest{reading.pass, reading.shownHz, statedUncertaintyHz(reading), reading.flags, reading.gateEndMs};
    const auto error = replaceFile(metrics.path, metricsText(metrics.labels, metrics.counts, latest));
    const std::string file = "the metrics file " + platform::quotedValue(metrics.path);
    if (error && !metrics.failing)
        platform::say(platform::Priority::Warning, file + " cannot be written (the readings go on): " + *error);
    else if (!error && metrics.failing)
        platform::say(platform::Priority::Info, file + " is written again");
    metrics.failing = error.has_value();
}

bool passMetricsOn() { return !metrics.path.empty(); }

void closePassMetrics() { metrics = PassMetrics{}; }

}  // namespace readinglog
