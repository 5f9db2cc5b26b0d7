/*
 * Writes one block of text for each run: a heading, the figures of its readings and its Allan
 * deviation table. renderReport owns the string and hands it down by reference; the append
 * functions add to it in printing order, so the order of the calls is the layout. The statistics
 * arrive finished in RunStatistics. What happens here is scaling, such as hertz into ppm of
 * run.fractionOf, and the choice of wording where an optional figure is absent.
 */
#include "stats/stats_report.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "platform/numbers/parts_per_million.h"
#include "platform/text/range_captions.h"
#include "platform/text/utc_time.h"
#include "stats/running_statistics.h"

namespace stats {

namespace {

using platform::PPM;
constexpr double SECONDS_PER_HOUR = 3600.0;

// printf-style text appended to `out`, in a bounded buffer.
__attribute__((format(printf, 2, 3))) void appendf(std::string& out, const char* format, ...)
{
    // One call adds at most 255 characters, as vsnprintf cuts what is longer; the long fixed
    // paragraphs are added with += instead.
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
    const std::string_view caption = platform::trimmedRangeCaption(rangeIndex);
    return caption.empty() ? "unknown range" : std::string(caption);
}

void appendHeading(std::string& out, std::size_t number, const RunStatistics& run)
{
    // front and back need at least one entry, also in a run without a sound reading, since the
    // heading is written before renderReport looks at run.used.
    const LogEntry& first = run.entries.front();
    const LogEntry& last = run.entries.back();
    appendf(out, "run %zu: range %d (%s), gate %g s, passes %u-%u, %s to %s\n", number, run.rangeIndex,
            rangeCaption(run.rangeIndex).c_str(), run.gateSeconds, first.pass, last.pass, utc(first.gateStartMs).c_str(),
            utc(last.gateStartMs).c_str());
    if (!first.run.empty()) appendf(out, "  program run %s\n", first.run.c_str());
    appendf(out, "  passes      %zu, %zu left out for their flags", run.entries.size(), run.flagged);
    // The colon comes before the first flag and commas before the others, so flags X and Y read ":
    // X 2, Y 1", and a run without flags gets neither.
    const char* separator = ": ";
    for (const auto& [word, count] : run.flagCounts) {
        appendf(out, "%s%s %zu", separator, word.c_str(), count);
        separator = ", ";
    }
    out += '\n';
}

// A figure in hertz with its share of the frequency the fractions are of.
void appendHz(std::string& out, double hz, const RunStatistics& run)
{
    // 0.5 Hz where fractionOf is 10 MHz prints as "0.5000 Hz (0.0500 ppm)". A fractionOf of zero
    // means there is nothing to divide by, and the share is left out.
    appendf(out, "%.4f Hz", hz);
    if (run.fractionOf != 0.0) appendf(out, " (%.4f ppm)", hz / run.fractionOf * PPM);
}

// The batch means an uncertainty rests on, in words.
std::string batchWords(const RunningFigures& figures)
{
    char text[96];
    // With one reading to a batch the batch means are the passes themselves, so the passes are
    // named and not the batches.
    if (figures.batchReadings == 1) std::snprintf(text, sizeof text, "the scatter of the %zu passes", figures.count);
    else std::snprintf(text, sizeof text, "%zu batch means of %zu passes", figures.batches, figures.batchReadings);
    return text;
}

void appendMeanUncertainty(std::string& out, const RunStatistics& run)
{
    const RunningFigures& figures = run.figures;
    // The lines below read the optional's value, so its absence has to be dealt with first.
    if (!figures.meanUncertaintyHz) {
        out += "  uncertainty none: too few passes for the mean's standard uncertainty\n";
        return;
    }
    out += "  uncertainty ";
    appendHz(out, *figures.meanUncertaintyHz, run);
    // The blanks after the line break put the rest of the sentence under the figure, past the
    // label.
    appendf(out, ", the mean's standard uncertainty from\n              %s (Student's t, %zu degrees of freedom)\n",
            batchWords(figures).c_str(), figures.meanFreedom);
    if (figures.sharedReferenceAdded)
        out += "              and the reference line the passes share beyond a batch\n";
}

// The trend in ppm per hour of the frequency the fractions are of (in Hz
// per hour without one), with its standard error where there is one.
void appendTrend(std::string& out, const RunStatistics& run)
{
    const RunningFigures& figures = run.figures;
    if (!figures.trendHzPerHour) return;
    // One scale serves both the slope and its standard error, so the two stay comparable. With
    // fractionOf at 10 MHz it is 0.1, and 2 Hz/h prints as +0.2000 ppm/h; without a fractionOf it
    // is 1 and the unit stays Hz/h.
    const double scale = run.fractionOf != 0.0 ? PPM / run.fractionOf : 1.0;
    const char* unit = run.fractionOf != 0.0 ? "ppm/h" : "Hz/h";
    appendf(out, "  trend       %+.4f", *figures.trendHzPerHour * scale);
    if (figures.trendUncertaintyHzPerHour) appendf(out, " \u00b1 %.4f", *figures.trendUncertaintyHzPerHour * scale);
    // The figure in brackets comes from the unscaled slope: 3.6 Hz/h gives +0.001 Hz/s.
    appendf(out, " %s (%+.6g Hz/s)\n", unit, *figures.trendHzPerHour / SECONDS_PER_HOUR);
    out += figures.trendUncertaintyHzPerHour ? "              least-squares slope, its standard error from the batch means\n"
                                             : "              least-squares slope; too few passes for its standard error\n";
    // This note explains the standard error, so it needs one to be there and not just
    // sharedReferenceAdded.
    if (figures.trendUncertaintyHzPerHour && figures.sharedReferenceAdded)
        out += "              and the reference line the passes share\n";
}

void appendReadings(std::string& out, const RunStatistics& run, std::optional<double> nominalHz)
{
    const RunningFigures& figures = run.figures;
    appendf(out, "  reading     %s plus the offset, as shown, in double\n", run.fittedReading ? "fitted" : "classic");
    appendf(out, "  mean        %.4f Hz", figures.meanHz);
    // The sign is printed even when positive: a mean of 10000001 Hz against 10 MHz reads +0.1000
    // ppm.
    if (nominalHz) appendf(out, " (%+.4f ppm from %.9g Hz)", platform::ppmFrom(figures.meanHz, *nominalHz), *nominalHz);
    out += '\n';
    appendMeanUncertainty(out, run);
    out += "  deviation   ";
    appendHz(out, figures.deviationHz, run);
    out += '\n';
    if (run.statedUncertaintyHz) {
        out += "  stated      ";
        appendHz(out, *run.statedUncertaintyHz, run);
        out += ", the mean standard uncertainty the counter stated\n";
    }
    appendf(out, "  minimum     %.4f Hz\n  maximum     %.4f Hz\n", figures.minimumHz, figures.maximumHz);
    // The opposite case gets no line here; appendAllan tells of the dead time above its table.
    if (run.deadTimeFree) out += "  dead time   none, the reference counted in the signal's gate\n";
    appendTrend(out, run);
}

void appendAllan(std::string& out, const RunStatistics& run)
{
    // This reason for having no table is told to the reader; the one below passes in silence.
    if (run.timesDoNotIncrease) {
        out += "  Allan deviation: none, the passes' gate start times do not increase\n";
        return;
    }
    // Has to come before passSeconds is read. A run without a pass length or without points gets
    // no Allan section at all.
    if (!run.passSeconds || run.allan.empty()) return;
    appendf(out, "  Allan deviation (overlapping), fractional, of %.9g Hz; tau = m passes of %.4f s.\n", run.fractionOf,
            *run.passSeconds);
    out += run.deadTimeFree ? "  The passes follow each other without dead time: these are Allan deviations of\n"
                              "  a dead-time-free series.\n"
                            : "  Each pass is followed by dead time while the reference is measured: these are\n"
                              "  Allan deviations of a dead-time series.\n";
    // The two slopes differ widely: from m = 1 to m = 100, tau^-1/2 falls to a tenth and tau^-1 to
    // a hundredth.
    if (run.fittedReading)
        out += "  The fitted readings are least-squares estimates over each gate, not plain\n"
               "  averages: each rests on its own gate's edges, so their errors do not cancel\n"
               "  from pass to pass as a phase record's do. At short tau this is not the Allan\n"
               "  deviation of a phase record: white phase noise gives far less at m = 1 but\n"
               "  falls as tau^-1/2, not tau^-1, and the reference the readings share through\n"
               "  the run's last gates shapes the first points.\n";
    // The widths 8, 10, 12 and 7 are repeated in the row format below and must change with it. Tau
    // is the factor times the pass length: a factor of 4 with passes of 1.5 s shows 6.000.
    appendf(out, "  %8s %10s %12s %7s   %s\n", "m", "tau (s)", "adev", "pairs", "95 % interval (white FM)");
    for (const AllanPoint& point : run.allan)
        appendf(out, "  %8zu %10.3f %12.4e %7zu   %.3e - %.3e\n", point.factor,
                static_cast<double>(point.factor) * *run.passSeconds, point.deviation, point.pairs, point.lowest,
                point.highest);
}

}  // namespace

// Runs are numbered from 1 in the order given, and no runs give an empty string.
std::string renderReport(const std::vector<RunStatistics>& runs, std::optional<double> nominalHz)
{
    std::string out;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The blank line goes before each run but the first, so the report does not end in one.
        if (i != 0) out += '\n';
        const RunStatistics& run = runs[i];
        appendHeading(out, i + 1, run);
        // Without a used reading there are no figures to show; the heading with its flag counts
        // still tells why.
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
