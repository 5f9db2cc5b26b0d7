#include "stats/stats_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/numbers/parts_per_million.h"
#include "svg/svg_text.h"

namespace stats {

namespace {

constexpr int WIDTH = 860;
constexpr int HEIGHT = 780;
constexpr double PLOT_LEFT = 100;
constexpr double PLOT_RIGHT = 830;
constexpr double TREND_TOP = 70;
constexpr double TREND_BOTTOM = 320;
constexpr double ALLAN_TOP = 430;
constexpr double ALLAN_BOTTOM = 700;
using platform::PPM;
constexpr int LINEAR_TICKS = 6;          // about this many labels on a linear axis
constexpr std::size_t MAX_TICKS = 40;    // more than any axis of a sound log has

// Up to this many readings a run is drawn as dots on a line; beyond, as a
// band of one stroke per pixel column from its least to its greatest reading.
constexpr std::size_t FEW_READINGS = 400;
constexpr double BAND_OPACITY = 0.45;
constexpr const char* MEAN_DASHES = "6 4";

constexpr std::array<const char*, 6> RUN_COLOURS = {"#0000AA", "#00AA00", "#AA00AA", "#AA5500", "#00AAAA", "#AA0000"};
constexpr const char* GRID_COLOUR = "#DDDDDD";
constexpr const char* INK = "#000000";

struct Box {
    double left, right, top, bottom;
};

// An axis from `low` to `high`, linear or in decades.
struct Axis {
    double low, high;
    bool logarithmic;

    // Gives 0 at `low` and 1 at `high`, and goes beyond these for values outside the axis. The two
    // ends must differ, and a logarithmic axis needs positive ends and values. On a log axis from
    // 0.1 to 10, the value 1 gives (0 + 1) / (1 + 1) = 0.5.
    double fraction(double value) const
    {
        if (logarithmic) return (std::log10(value) - std::log10(low)) / (std::log10(high) - std::log10(low));
        return (value - low) / (high - low);
    }
};

using svg::svgLabel;
using svg::svgLine;
using svg::svgStart;

std::string n(double value) { return svg::svgNumber(value); }

// Colours repeat after the last one: run index 6 is drawn like index 0.
const char* runColour(std::size_t run) { return RUN_COLOURS[run % RUN_COLOURS.size()]; }

std::string numberLabel(double value)
{
    char text[32];
    // Ticks are made by adding steps, so the one meant to be zero can come out as a tiny
    // remainder; it is labelled 0 instead.
    std::snprintf(text, sizeof text, "%g", std::fabs(value) < 1e-12 ? 0.0 : value);
    return text;
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about LINEAR_TICKS.
double niceStep(double span)
{
    // `span` must be positive and finite, which ticks() checks first. A span of 2.2 gives rough =
    // 0.367 and decade = 0.1; 0.1 and 0.2 are too small, so the step is 0.5.
    const double rough = span / LINEAR_TICKS;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0})
        if (decade * factor >= rough) return decade * factor;
    // Reached when `rough` is more than five times its decade: a span of 42 gives rough = 7 and
    // decade = 1, hence a step of 10.
    return decade * 10.0;
}

// The axis's ticks: whole steps inside it, or the decades of a log axis.
// At most MAX_TICKS, and none for an axis that has no sound span, so that
// no log, however odd, can keep the loop going.
std::vector<double> ticks(const Axis& axis)
{
    std::vector<double> values;
    // Equal or reversed ends are refused here because niceStep() would take the logarithm of zero
    // or of a negative number.
    if (!std::isfinite(axis.low) || !std::isfinite(axis.high) || !(axis.high > axis.low)) return values;
    if (axis.logarithmic) {
        if (!(axis.low > 0.0)) return values;
        // The loop counts exponents, so 0.1 to 100 runs from -1 to 2 and gives four ticks. The
        // slack of 1e-9 keeps a decade at either end that rounding in log10 has put just outside
        // the axis.
        for (double decade = std::ceil(std::log10(axis.low) - 1e-9);
             decade <= std::log10(axis.high) + 1e-9 && values.size() < MAX_TICKS; ++decade)
            values.push_back(std::pow(10.0, decade));
        return values;
    }
    const double step = niceStep(axis.high - axis.low);
    // Starts at the first multiple of the step that is not below `low`: from -1.1 with a step of
    // 0.5 that is -1. The slack at the upper end lets in a last tick that the repeated addition
    // has carried slightly past `high`.
    for (double value = std::ceil(axis.low / step) * step;
         value <= axis.high + step * 1e-9 && values.size() < MAX_TICKS; value += step)
        values.push_back(value);
    return values;
}

// SVG paints later elements over earlier ones, so this must run before the series are appended, or
// the grid would cross the curves.
void appendAxes(std::string& svg, const Box& box, const Axis& x, const Axis& y, const std::string& xTitle,
                const std::string& yTitle)
{
    for (double value : ticks(x)) {
        const double px = box.left + x.fraction(value) * (box.right - box.left);
        svg += svgLine(px, box.top, px, box.bottom, GRID_COLOUR);
        svg += svgLabel(px, box.bottom + 18, "middle", numberLabel(value));
    }
    for (double value : ticks(y)) {
        // SVG's y grows downwards, so the fraction is taken off the bottom edge: halfway up the
        // trend box is 320 - 0.5 * 250 = 195.
        const double py = box.bottom - y.fraction(value) * (box.bottom - box.top);
        svg += svgLine(box.left, py, box.right, py, GRID_COLOUR);
        svg += svgLabel(box.left - 8, py + 5, "end", numberLabel(value));
    }
    svg += "<rect x=\"" + n(box.left) + "\" y=\"" + n(box.top) + "\" width=\"" + n(box.right - box.left) +
           "\" height=\"" + n(box.bottom - box.top) + "\" fill=\"none\" stroke=\"" + INK + "\"/>\n";
    svg += svgLabel((box.left + box.right) / 2, box.bottom + 40, "middle", xTitle);
    // svgLabel() cannot turn a text, so this element is written by hand and has to escape the
    // title itself. The origin is moved to the place of the title first, so that the rotation
    // turns the text about its own anchor.
    svg += "<text transform=\"translate(" + n(box.left - 70) + ' ' + n((box.top + box.bottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + svg::escapeXml(yTitle) + "</text>\n";
}

struct Point {
    double x, y;
    double low = 0.0, high = 0.0;  // an error bar from low to high, where high > low
};

// The vertical place of a value, held inside the box.
double placeY(const Box& box, const Axis& y, double value)
{
    // The axes are fitted to the points alone, not to their error bars, so the end of a bar may
    // lie beyond the axis; without the clamp it would be drawn outside the box.
    return std::clamp(box.bottom - y.fraction(value) * (box.bottom - box.top), box.top, box.bottom);
}

// A run's points as a thin line with a dot on each.
void appendSeries(std::string& svg, const Box& box, const Axis& x, const Axis& y, const std::vector<Point>& points,
                  const char* colour)
{
    // Both texts grow in one pass but are appended one after the other, so that the dots and error
    // bars lie over the line.
    std::string line;
    std::string dots;
    for (const Point& point : points) {
        const double px = box.left + x.fraction(point.x) * (box.right - box.left);
        const double py = box.bottom - y.fraction(point.y) * (box.bottom - box.top);
        if (!line.empty()) line += ' ';
        line += n(px) + ',' + n(py);
        dots += "<circle cx=\"" + n(px) + "\" cy=\"" + n(py) + "\" r=\"2.5\" fill=\"" + colour + "\"/>\n";
        // Trend points leave both ends at 0 and so get no bar. The test for a positive low end
        // also keeps log10 in Axis::fraction() away from zero.
        if (point.high > point.low && point.low > 0.0)
            dots += svgLine(px, placeY(box, y, point.low), px, placeY(box, y, point.high), colour);
    }
    svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-opacity=\"0.5\"/>\n";
    svg += dots;
}

double placeX(const Box& box, const Axis& x, double value) { return box.left + x.fraction(value) * (box.right - box.left); }

// Many readings as a band: in each pixel column, one stroke from the least
// to the greatest reading in it (at least a pixel long), all in one path,
// so that the picture's size is bounded by the plot's width, not the run's length.
void appendBand(std::string& svg, const Box& box, const Axis& x, const Axis& y, const std::vector<Point>& points,
                const char* colour)
{
    std::string path;
    auto flush = [&](long column, double least, double greatest) {
        const double top = placeY(box, y, greatest), bottom = std::max(placeY(box, y, least), top + 1.0);
        path += 'M' + n(static_cast<double>(column) + 0.5) + ' ' + n(top) + 'V' + n(bottom);
    };
    long column = 0;
    double least = 0, greatest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const long at = std::lround(std::floor(placeX(box, x, points[i].x)));
        if (i != 0 && at == column) {
            least = std::min(least, points[i].y);
            greatest = std::max(greatest, points[i].y);
            continue;
        }
        if (i != 0) flush(column, least, greatest);
        column = at;
        least = greatest = points[i].y;
    }
    if (!points.empty()) flush(column, least, greatest);
    svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-opacity=\"" + n(BAND_OPACITY) +
           "\"/>\n";
}

// A run's sound readings: seconds since the log's first pass, ppm from
// `reference`, with its mean and its least-squares trend in the same units.
struct TrendSeries {
    std::vector<Point> points;
    double meanPpm = 0.0;
    double meanSeconds = 0.0;
    std::optional<double> slopePpmPerSecond;
};

std::vector<TrendSeries> trendSeries(const std::vector<RunStatistics>& runs, std::optional<double> nominalHz)
{
    std::vector<TrendSeries> series;
    const std::int64_t startMs = runs.front().entries.front().gateStartMs;
    for (const RunStatistics& run : runs) {
        series.emplace_back();
        const double reference = nominalHz.value_or(run.figures.meanHz);
        if (run.used == 0 || reference == 0.0) continue;
        const auto seconds = [&](const LogEntry& entry) { return static_cast<double>(entry.gateStartMs - startMs) / 1000.0; };
        for (const LogEntry& entry : run.entries)
            if (entry.flags.empty()) series.back().points.push_back({seconds(entry), platform::ppmFrom(entry.shownHz, reference)});
        series.back().meanPpm = platform::ppmFrom(run.figures.meanHz, reference);
        series.back().meanSeconds = seconds(run.entries.front()) + run.figures.meanSeconds;
        if (run.figures.trendHzPerHour)
            series.back().slopePpmPerSecond = *run.figures.trendHzPerHour / 3600.0 / reference * PPM;
    }
    return series;
}

// The run's mean (dashed) and trend (solid) over its time span.
void appendMeanAndTrend(std::string& svg, const Box& box, const Axis& x, const Axis& y, const TrendSeries& run,
                        const char* colour)
{
    if (run.points.empty()) return;
    const double from = run.points.front().x, to = run.points.back().x;
    const double left = placeX(box, x, from), right = placeX(box, x, to);
    const double meanY = placeY(box, y, run.meanPpm);
    svg += "<line x1=\"" + n(left) + "\" y1=\"" + n(meanY) + "\" x2=\"" + n(right) + "\" y2=\"" + n(meanY) +
           "\" stroke=\"" + colour + "\" stroke-dasharray=\"" + MEAN_DASHES + "\"/>\n";
    if (!run.slopePpmPerSecond) return;
    const auto along = [&](double t) { return placeY(box, y, run.meanPpm + *run.slopePpmPerSecond * (t - run.meanSeconds)); };
    svg += "<line x1=\"" + n(left) + "\" y1=\"" + n(along(from)) + "\" x2=\"" + n(right) + "\" y2=\"" +
           n(along(to)) + "\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n";
}

std::vector<std::vector<Point>> allanPoints(const std::vector<RunStatistics>& runs)
{
    std::vector<std::vector<Point>> series;
    for (const RunStatistics& run : runs) {
        series.emplace_back();
        // Without the length of a pass there is no tau to plot against.
        if (!run.passSeconds) continue;
        // Tau is the factor times the pass length: factor 4 with passes of 2.5 s lies at 10 s. A
        // deviation of zero is left out because it has no place on a logarithmic axis.
        for (const AllanPoint& point : run.allan)
            if (point.deviation > 0.0)
                series.back().push_back({static_cast<double>(point.factor) * *run.passSeconds, point.deviation,
                                         point.lowest, point.highest});
    }
    return series;
}

// The span of the points along one coordinate, never empty.
Axis fitAxis(const std::vector<std::vector<Point>>& series, double Point::*coordinate, bool logarithmic)
{
    // Any point replaces these infinities; if they are still the wrong way round after the loop,
    // there were no points and a fixed axis is used.
    double low = INFINITY, high = -INFINITY;
    for (const auto& points : series)
        for (const Point& point : points) {
            low = std::min(low, point.*coordinate);
            high = std::max(high, point.*coordinate);
        }
    if (low > high) return logarithmic ? Axis{0.1, 10.0, true} : Axis{-1.0, 1.0, false};
    // Widens the span to whole decades. The 1e-9 pushes a `high` that is exactly a power of ten up
    // to the next decade, so that a single value of 10 gives 10 to 100 and not an axis without
    // length.
    if (logarithmic)
        return {std::pow(10.0, std::floor(std::log10(low))), std::pow(10.0, std::ceil(std::log10(high) + 1e-9)), true};
    // At least a few steps of a double at the values, so that the span is never lost in their size.
    const double margin = std::max(high > low ? (high - low) * 0.05 : std::max(std::fabs(low) * 0.05, 1e-3),
                                   std::fabs(low) * 1e-12);
    return {low - margin, high + margin, false};
}

void appendLegend(std::string& svg, const std::vector<RunStatistics>& runs)
{
    double x = PLOT_LEFT;
    // Stops when the colours run out, since a further entry would repeat the colour of an earlier
    // one.
    for (std::size_t i = 0; i < runs.size() && i < RUN_COLOURS.size(); ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "run %zu: range %d, gate %g s", i + 1, runs[i].rangeIndex, runs[i].gateSeconds);
        svg += "<circle cx=\"" + n(x + 4) + "\" cy=\"" + n(HEIGHT - 25.0) + "\" r=\"4\" fill=\"" + runColour(i) + "\"/>\n";
        svg += svgLabel(x + 14, HEIGHT - 20.0, "start", label);
        x += 240;
    }
}

}  // namespace

std::string renderStatsChart(const std::vector<RunStatistics>& runs, std::optional<double> nominalHz)
{
    std::string svg = svgStart(WIDTH, HEIGHT);
    if (runs.empty()) return svg + "</svg>\n";

    const char* from = nominalHz ? "from the nominal frequency" : "from the run's mean";
    svg += svgLabel(WIDTH / 2.0, 35, "middle",
                    std::string("Readings against time, ppm ") + from + "; each run's mean dashed, its trend solid");
    const std::vector<TrendSeries> trend = trendSeries(runs, nominalHz);
    std::vector<std::vector<Point>> trendPoints;
    for (const TrendSeries& run : trend) trendPoints.push_back(run.points);
    const Box trendBox{PLOT_LEFT, PLOT_RIGHT, TREND_TOP, TREND_BOTTOM};
    const Axis trendX = fitAxis(trendPoints, &Point::x, false), trendY = fitAxis(trendPoints, &Point::y, false);
    appendAxes(svg, trendBox, trendX, trendY, "time since the first pass (s)", "reading (ppm)");
    for (std::size_t i = 0; i < trend.size(); ++i) {
        if (trend[i].points.size() <= FEW_READINGS) appendSeries(svg, trendBox, trendX, trendY, trend[i].points, runColour(i));
        else appendBand(svg, trendBox, trendX, trendY, trend[i].points, runColour(i));
        appendMeanAndTrend(svg, trendBox, trendX, trendY, trend[i], runColour(i));
    }

    const bool deadTimeFree =
        std::all_of(runs.begin(), runs.end(), [](const RunStatistics& run) { return run.deadTimeFree; });
    svg += svgLabel(WIDTH / 2.0, ALLAN_TOP - 30, "middle",
                    deadTimeFree ? "Overlapping Allan deviation (passes without dead time), log-log"
                                 : "Overlapping Allan deviation (passes with dead time), log-log");
    const auto allan = allanPoints(runs);
    const Box allanBox{PLOT_LEFT, PLOT_RIGHT, ALLAN_TOP, ALLAN_BOTTOM};
    const Axis allanX = fitAxis(allan, &Point::x, true), allanY = fitAxis(allan, &Point::y, true);
    appendAxes(svg, allanBox, allanX, allanY, "tau (s)", "Allan deviation");
    for (std::size_t i = 0; i < allan.size(); ++i) appendSeries(svg, allanBox, allanX, allanY, allan[i], runColour(i));
    appendLegend(svg, runs);
    return svg + "</svg>\n";
}

}  // namespace stats
