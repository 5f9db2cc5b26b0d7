#include "stats/stats_command.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "stats/log_reader.h"
#include "stats/run_statistics.h"
#include "stats/stats_chart.h"
#include "stats/stats_report.h"

namespace stats {

namespace {

constexpr const char* USAGE = "usage: lptfreq-stats [--nominal HZ] [--svg FILE] [LOG]";

struct Options {
    std::optional<double> nominalHz;
    std::optional<std::string> svgPath;
    std::optional<std::string> logPath;
};

std::optional<double> positiveNumber(const std::string& text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A subnormal frequency (5e-324) would make every fraction infinite.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isnormal(value) || value <= 0.0)
        return std::nullopt;
    return value;
}

// Options in any order, each at most once; a lone "-" is standard input.
std::optional<std::string> parseOptions(const std::vector<std::string>& arguments, Options& options)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool takesValue = argument == "--nominal" || argument == "--svg";
        if (takesValue && i + 1 == arguments.size()) return argument + " needs a value";
        if (argument == "--nominal") {
            options.nominalHz = positiveNumber(arguments[++i]);
            if (!options.nominalHz) return "--nominal: not a positive frequency: \"" + arguments[i] + "\"";
        } else if (argument == "--svg") {
            options.svgPath = arguments[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            return "unknown option \"" + argument + "\"";
        } else if (options.logPath) {
            return "more than one log given";
        } else {
            options.logPath = argument;
        }
    }
    return std::nullopt;
}

std::optional<std::string> readEntries(const Options& options, std::istream& standardInput, std::vector<LogEntry>& entries)
{
    const bool fromFile = options.logPath && *options.logPath != "-";
    const std::string name = fromFile ? *options.logPath : "standard input";
    std::ifstream file;
    if (fromFile) {
        file.open(*options.logPath);
        if (!file) return name + ": cannot open it";
    }
    std::istream& in = fromFile ? file : standardInput;
    if (auto error = readLog(in, entries)) return name + ": " + *error;
    if (in.bad()) return name + ": read error";
    if (entries.empty()) return name + ": no readings in the log";
    if (auto error = timesGoingBack(entries)) return name + ": " + *error;
    return std::nullopt;
}

bool writeSvg(const std::string& path, const std::string& svg)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << svg;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int runStatsCommand(const std::vector<std::string>& arguments, std::istream& standardInput, std::ostream& output,
                    std::ostream& errors)
{
    Options options;
    if (auto error = parseOptions(arguments, options)) {
        errors << "lptfreq-stats: " << *error << '\n' << USAGE << '\n';
        return STATS_USAGE;
    }
    std::vector<LogEntry> entries;
    if (auto error = readEntries(options, standardInput, entries)) {
        errors << "lptfreq-stats: " << *error << '\n';
        return STATS_BAD_INPUT;
    }
    const std::vector<RunStatistics> runs = runStatistics(entries, options.nominalHz);
    output << renderReport(runs, options.nominalHz) << std::flush;
    if (!output) {
        errors << "lptfreq-stats: cannot write the report\n";
        return STATS_BAD_INPUT;
    }
    if (options.svgPath && !writeSvg(*options.svgPath, renderStatsChart(runs, options.nominalHz))) {
        errors << "lptfreq-stats: cannot write " << *options.svgPath << '\n';
        return STATS_BAD_INPUT;
    }
    return STATS_OK;
}

}  // namespace stats
