#include "stats/stats_report.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "state/counter_state.h"
#include "platform/utc_time.h"

namespace stats {

namespace {

constexpr double PPM = 1e6;
constexpr double SECONDS_PER_HOUR = 3600.0;

// printf-style text appended to `out`, in a bounded buffer.
__attribute__((format(printf, 2, 3))) void appendf(std::string& out, const char* format, ...)
{
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    out += line;
}

std::string utc(std::int64_t ms)
{
    char text[platform::UTC_TEXT_SIZE];
    platform::formatUtcMilliseconds(ms, text, sizeof text);
    return text;
}

// The range's caption without the blanks that pad it in its panel.
std::string rangeCaption(int rangeIndex)
{
    if (rangeIndex < 0 || rangeIndex >= counter::RANGE_COUNT) return "unknown range";
    std::string_view caption = counter::rangeCaptions[static_cast<std::size_t>(rangeIndex)];
    caption.remove_prefix(caption.find_first_not_of(' '));
    caption.remove_suffix(caption.size() - 1 - caption.find_last_not_of(' '));
    return std::string(caption);
}

void appendHeading(std::string& out, std::size_t number, const RunStatistics& run)
{
    const LogEntry& first = run.entries.front();
    const LogEntry& last = run.entries.back();
    appendf(out, "run %zu: range %d (%s), gate %g s, passes %u-%u, %s to %s\n", number, run.rangeIndex,
            rangeCaption(run.rangeIndex).c_str(), run.gateSeconds, first.pass, last.pass, utc(first.gateStartMs).c_str(),
            utc(last.gateStartMs).c_str());
    if (!first.run.empty()) appendf(out, "  program run %s\n", first.run.c_str());
    appendf(out, "  passes      %zu, %zu left out for their flags", run.entries.size(), run.flagged);
    const char* separator = ": ";
    for (const auto& [word, count] : run.flagCounts) {
        appendf(out, "%s%s %zu", separator, word.c_str(), count);
        separator = ", ";
    }
    out += '\n';
}

void appendReadings(std::string& out, const RunStatistics& run, std::optional<double> nominalHz)
{
    appendf(out, "  reading     %s plus the offset, as shown, in double\n", run.fittedReading ? "fitted" : "classic");
    appendf(out, "  mean        %.4f Hz", run.figures.meanHz);
    if (nominalHz) appendf(out, " (%+.4f ppm from %.9g Hz)", (run.figures.meanHz - *nominalHz) / *nominalHz * PPM, *nominalHz);
    out += '\n';
    appendf(out, "  deviation   %.4f Hz", run.figures.deviationHz);
    if (run.fractionOf != 0.0) appendf(out, " (%.4f ppm)", run.figures.deviationHz / run.fractionOf * PPM);
    out += '\n';
    if (run.statedUncertaintyHz) {
        appendf(out, "  stated      %.4f Hz", *run.statedUncertaintyHz);
        if (run.fractionOf != 0.0) appendf(out, " (%.4f ppm)", *run.statedUncertaintyHz / run.fractionOf * PPM);
        out += ", the mean standard uncertainty the counter stated\n";
    }
    appendf(out, "  minimum     %.4f Hz\n  maximum     %.4f Hz\n", run.figures.minimumHz, run.figures.maximumHz);
    if (run.deadTimeFree) out += "  dead time   none, the reference counted in the signal's gate\n";
    if (run.figures.trendHzPerHour) {
        appendf(out, "  trend       %+.6g Hz/s", *run.figures.trendHzPerHour / SECONDS_PER_HOUR);
        if (run.fractionOf != 0.0)
            appendf(out, " (%+.4f ppm/h)", *run.figures.trendHzPerHour / run.fractionOf * PPM);
        out += '\n';
    }
}

void appendAllan(std::string& out, const RunStatistics& run)
{
    if (run.timesDoNotIncrease) {
        out += "  Allan deviation: none, the passes' gate start times do not increase\n";
        return;
    }
    if (!run.passSeconds || run.allan.empty()) return;
    appendf(out, "  Allan deviation (overlapping), fractional, of %.9g Hz; tau = m passes of %.4f s.\n", run.fractionOf,
            *run.passSeconds);
    out += run.deadTimeFree ? "  The passes follow each other without dead time: these are Allan deviations of\n"
                              "  a dead-time-free series.\n"
                            : "  Each pass is followed by dead time while the reference is measured: these are\n"
                              "  Allan deviations of a dead-time series.\n";
    appendf(out, "  %8s %10s %12s %7s   %s\n", "m", "tau (s)", "adev", "pairs", "95 % interval (white FM)");
    for (const AllanPoint& point : run.allan)
        appendf(out, "  %8zu %10.3f %12.4e %7zu   %.3e - %.3e\n", point.factor,
                static_cast<double>(point.factor) * *run.passSeconds, point.deviation, point.pairs, point.lowest,
                point.highest);
}

}  // namespace

std::string renderReport(const std::vector<RunStatistics>& runs, std::optional<double> nominalHz)
{
    std::string out;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i != 0) out += '\n';
        const RunStatistics& run = runs[i];
        appendHeading(out, i + 1, run);
        if (run.used == 0) {
            out += "  no sound readings\n";
            continue;
        }
        appendReadings(out, run, nominalHz);
        appendAllan(out, run);
    }
    return out;
}

}  // namespace stats
