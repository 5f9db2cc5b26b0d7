#include "stats/stats_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/version.h"
#include "stats/follow_command.h"
#include "stats/log_reader.h"
#include "stats/run_statistics.h"
#include "stats/stats_chart.h"
#include "stats/stats_options.h"
#include "stats/stats_report.h"

namespace stats {

namespace {

// Whether what went to `output` reached it (standard output may be a full
// disk or /dev/full); says so when not.
bool written(std::ostream& output, std::ostream& errors)
{
    if (output.flush()) return true;
    errors << "lptfreq-stats: cannot write the report\n";
    return false;
}

std::optional<std::string> readEntries(const StatsOptions& options, std::istream& standardInput, std::vector<LogEntry>& entries)
{
    const bool fromFile = options.logPath && *options.logPath != "-";
    const std::string name = fromFile ? *options.logPath : "standard input";
    std::ifstream file;
    if (fromFile) {
        file.open(*options.logPath);
        if (!file) return name + ": cannot open it: " + std::strerror(errno);
    }
    std::istream& in = fromFile ? file : standardInput;
    if (auto error = readLog(in, entries)) return name + ": " + *error;
    if (in.bad()) return name + ": read error";
    if (entries.empty()) return name + ": no readings in the log";
    if (auto error = timesGoingBack(entries)) return name + ": " + *error;
    return std::nullopt;
}

// Returns why the file could not be written.
std::optional<std::string> writeSvg(const std::string& path, const std::string& svg)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << svg;
    out.close();
    if (out) return std::nullopt;
    return errno != 0 ? std::strerror(errno) : "write error";
}

}  // namespace

int runStatsCommand(const std::vector<std::string>& arguments, std::istream& standardInput, std::ostream& output,
                    std::ostream& errors)
{
    StatsOptions options;
    if (auto error = parseStatsOptions(arguments, options)) {
        errors << "lptfreq-stats: " << *error << '\n' << STATS_USAGE_LINE << '\n';
        return STATS_USAGE;
    }
    if (options.help || options.version) {
        output << (options.help ? statsHelpText() : platform::versionText("lptfreq-stats"));
        return written(output, errors) ? STATS_OK : STATS_BAD_INPUT;
    }
    if (options.follow) return runFollow(options, errors);
    std::vector<LogEntry> entries;
    if (auto error = readEntries(options, standardInput, entries)) {
        errors << "lptfreq-stats: " << *error << '\n';
        return STATS_BAD_INPUT;
    }
    const std::vector<RunStatistics> runs = runStatistics(entries, options.nominalHz);
    output << renderReport(runs, options.nominalHz);
    if (!written(output, errors)) return STATS_BAD_INPUT;
    if (options.svgPath) {
        if (auto error = writeSvg(*options.svgPath, renderStatsChart(runs, options.nominalHz))) {
            errors << "lptfreq-stats: cannot write " << *options.svgPath << ": " << *error << '\n';
            return STATS_BAD_INPUT;
        }
    }
    return STATS_OK;
}

}  // namespace stats
