#include "stats/stats_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>

#include "platform/text/version.h"
#include "stats/follow_command.h"
#include "stats/log_file.h"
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
    // Buffered output may fail only when it is flushed, so this is done while the exit status can
    // still be changed. A failure of an earlier write shows here as well, because it stays in the
    // stream's state.
    if (output.flush()) return true;
    errors << "lptfreq-stats: cannot write the report\n";
    return false;
}

std::string sourceName(const std::string& path) { return path == "-" ? "standard input" : path; }

// One log, from standard input or a file (plain or gzip-compressed), its
// entries appended; the message names it.
std::optional<std::string> readOneLog(const std::string& path, std::size_t source, std::istream& standardInput,
                                      std::vector<LogEntry>& entries)
{
    const std::string name = sourceName(path);
    if (path == "-") {
        if (auto error = readLog(standardInput, entries, source)) return name + ": " + *error;
        if (standardInput.bad()) return name + ": read error";
        return std::nullopt;
    }
    LogFile file;
    if (auto error = file.open(path)) return name + ": cannot open it: " + *error;
    std::istream in(&file);
    const auto error = readLog(in, entries, source);
    // A compressed file cut short also ends in a broken line: the file's own fault is named first.
    if (file.failure()) return name + ": cannot read it whole: " + *file.failure();
    if (error) return name + ": " + *error;
    return std::nullopt;
}

// Every log in the order given, as one: a run goes on from one file into
// the next where the next begins with the run's next pass.
std::optional<std::string> readEntries(const StatsOptions& options, std::istream& standardInput,
                                       std::vector<std::string>& names, std::vector<LogEntry>& entries)
{
    const std::vector<std::string> paths = options.logPaths.empty() ? std::vector<std::string>{"-"} : options.logPaths;
    for (std::size_t source = 0; source < paths.size(); ++source) {
        names.push_back(sourceName(paths[source]));
        if (auto error = readOneLog(paths[source], source, standardInput, entries)) return error;
    }
    if (entries.empty()) return (names.size() == 1 ? names.front() + ": no readings in the log" : "no readings in the logs");
    if (auto going = timesGoingBack(entries)) return names[going->source] + ": " + going->message;
    return std::nullopt;
}

// Returns why the file could not be written.
std::optional<std::string> writeSvg(const std::string& path, const std::string& svg)
{
    // The streams need not set errno when they fail, so an old value is cleared lest it be given
    // as the reason.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << svg;
    // Closing writes out what is still buffered, so that a full disk is noticed by the test below
    // and not lost in the destructor.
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
    std::vector<std::string> names;
    std::vector<LogEntry> entries;
    if (auto error = readEntries(options, standardInput, names, entries)) {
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
