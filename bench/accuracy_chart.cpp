/*
 * Draws the Monte Carlo's results as the text of one SVG picture. The append functions add their
 * elements to a single string, and SVG paints in that order: the grid lies beneath the bound's
 * line, the points cover both, and the legend stands to the right of the plot. Grid, bound and
 * points get their places from gateX and ppmY, so a change to the scales in those two moves them
 * all together.
 */
#include "bench/accuracy_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/text/range_captions.h"
#include "state/counter_state.h"
#include "svg/svg_text.h"

namespace bench {

namespace {

using svg::escapeXml;
using svg::svgLabel;
using svg::svgLine;
using svg::svgNumber;
using svg::svgStart;

constexpr int WIDTH = 860;
constexpr int HEIGHT = 515;
constexpr double PLOT_LEFT = 80;
constexpr double PLOT_RIGHT = 590;
constexpr double PLOT_TOP = 60;
constexpr double PLOT_BOTTOM = 450;
constexpr double LEGEND_LEFT = 612;

// The axes' ends: a little beyond the first and last gate time, and the
// decades of error the sweep spans. Smaller errors are drawn on the floor.
constexpr double GATE_MIN = 0.08;
constexpr double GATE_MAX = 25.0;
// The decades place the grid lines and PPM_MIN and PPM_MAX scale the axis: the two pairs name the
// same ends (10^-3 = 0.001, 10^2 = 100) and must change together.
constexpr int PPM_MIN_DECADE = -3;
constexpr int PPM_MAX_DECADE = 2;
constexpr double PPM_MIN = 0.001;
constexpr double PPM_MAX = 100.0;
constexpr double RANGE_SPREAD_PX = 5.0;  // the ranges' points side by side at one gate time

// Indexed by range. The array's size follows RANGE_COUNT, so a range added there without a colour
// here would get a null pointer.
constexpr std::array<const char*, counter::RANGE_COUNT> RANGE_COLOURS = {"#0000AA", "#00AA00", "#AA00AA"};
constexpr const char* BOUND_COLOUR = "#AA0000";
constexpr const char* GRID_COLOUR = "#DDDDDD";
constexpr const char* INK = "#000000";

constexpr const char* LEGEND_MARKERS[] = {
    "classic (dot), fitted after a",
    "calibration (square), fit",
    "mode's one gate (diamond):",
};

constexpr const char* LEGEND_NOTES[] = {
    "Each point: the rms error of one",
    "case (range, frequency, gate)",
    "over its random start phases,",
    "with jittered port accesses.",
    "",
    "Errors below 0.001 ppm are drawn",
    "on the bottom line.",
};

// Places a gate time by its logarithm. For 1 s: 1.097 of the axis's 2.495 decades, times 510
// pixels, plus 80, gives x = 304. Nothing is clamped here, so a gate time outside GATE_MIN to
// GATE_MAX would land outside the frame.
double gateX(double seconds)
{
    const double span = std::log10(GATE_MAX) - std::log10(GATE_MIN);
    return PLOT_LEFT + (std::log10(seconds) - std::log10(GATE_MIN)) / span * (PLOT_RIGHT - PLOT_LEFT);
}

// Subtracts from the bottom because y grows downwards in SVG. For 1 ppm: 3 of 5 decades, times 390
// pixels, gives 234, so y = 450 - 234 = 216. Clamping first keeps an error of zero away from the
// logarithm and puts an infinite one on the top line.
double ppmY(double ppm)
{
    const double clamped = std::clamp(std::fabs(ppm), PPM_MIN, PPM_MAX);
    const double span = std::log10(PPM_MAX) - std::log10(PPM_MIN);
    return PLOT_BOTTOM - (std::log10(clamped) - std::log10(PPM_MIN)) / span * (PLOT_BOTTOM - PLOT_TOP);
}

// Ranges 0, 1 and 2 move by -5, 0 and +5 pixels, so the middle one stands exactly on the gate
// time's grid line.
double rangeOffset(int range) { return (range - 1) * RANGE_SPREAD_PX; }

std::string n(double value) { return svgNumber(value); }

void appendDot(std::string& svg, double x, double y, const char* colour)
{
    svg += "<circle cx=\"" + n(x) + "\" cy=\"" + n(y) + "\" r=\"3\" fill=\"" + colour + "\" fill-opacity=\"0.7\"/>\n";
}

// An outline without a fill, so that a classic dot drawn earlier at nearly the same place still
// shows through.
void appendSquare(std::string& svg, double x, double y, const char* colour)
{
    svg += "<rect x=\"" + n(x - 3) + "\" y=\"" + n(y - 3) + "\" width=\"6\" height=\"6\" fill=\"none\" stroke=\"" +
           colour + "\" stroke-width=\"1.5\"/>\n";
}

// The corners lie 4 pixels from the centre, listed clockwise from the top.
void appendDiamond(std::string& svg, double x, double y, const char* colour)
{
    svg += "<polygon points=\"" + n(x) + ',' + n(y - 4) + ' ' + n(x + 4) + ',' + n(y) + ' ' + n(x) + ',' + n(y + 4) + ' ' +
           n(x - 4) + ',' + n(y) + "\" fill=\"" + colour + "\"/>\n";
}

// The grid, the tick labels and the axis titles.
void appendAxes(std::string& svg)
{
    for (float gate : counter::gateTimes) {
        const double x = gateX(gate);
        svg += svgLine(x, PLOT_TOP, x, PLOT_BOTTOM, GRID_COLOUR);
        char label[16];
        std::snprintf(label, sizeof label, "%g", static_cast<double>(gate));
        svg += svgLabel(x, PLOT_BOTTOM + 20, "middle", label);
    }
    // Both end decades are included: six lines, from 0.001 to 100 ppm, the outer two on the frame
    // itself.
    for (int decade = PPM_MIN_DECADE; decade <= PPM_MAX_DECADE; ++decade) {
        const double ppm = std::pow(10.0, decade);
        const double y = ppmY(ppm);
        svg += svgLine(PLOT_LEFT, y, PLOT_RIGHT, y, GRID_COLOUR);
        char label[16];
        std::snprintf(label, sizeof label, "%g", ppm);
        svg += svgLabel(PLOT_LEFT - 8, y + 5, "end", label);
    }
    svg += "<rect x=\"" + n(PLOT_LEFT) + "\" y=\"" + n(PLOT_TOP) + "\" width=\"" + n(PLOT_RIGHT - PLOT_LEFT) +
           "\" height=\"" + n(PLOT_BOTTOM - PLOT_TOP) + "\" fill=\"none\" stroke=\"" + INK + "\"/>\n";
    svg += svgLabel((PLOT_LEFT + PLOT_RIGHT) / 2, PLOT_BOTTOM + 45, "middle", "gate time (s), log scale");
    // The shift stands before the turn, so the title turns about its own anchor at (28, 255), the
    // middle of the plot's height, and not about the picture's corner.
    svg += "<text transform=\"translate(28 " + n((PLOT_TOP + PLOT_BOTTOM) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">rms error (ppm), log scale</text>\n";
}

// The worst bound of each gate time, joined from the shortest to the longest.
void appendBound(std::string& svg, const std::vector<bench::AccuracyResult>& results)
{
    // The map sorts by gate time, which makes the polyline run from left to right whatever the
    // order of the results. A gate time's entry starts at 0 and grows to the largest bound of its
    // cases.
    std::map<double, double> worst;
    for (const bench::AccuracyResult& r : results)
        worst[r.gateSeconds] = std::max(worst[r.gateSeconds], r.largestBoundPpm);
    std::string points;
    for (const auto& [gate, bound] : worst) points += (points.empty() ? "" : " ") + n(gateX(gate)) + ',' + n(ppmY(bound));
    svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + BOUND_COLOUR + "\" stroke-width=\"2\"/>\n";
}

// The remainder keeps the index inside the table for whatever range number a case carries.
const char* rangeColour(int range) { return RANGE_COLOURS[static_cast<std::size_t>(range) % counter::RANGE_COUNT]; }

void appendReadings(std::string& svg, const std::vector<bench::AccuracyResult>& results)
{
    for (const bench::AccuracyResult& r : results) {
        const double x = gateX(r.gateSeconds) + rangeOffset(r.which.range);
        appendDot(svg, x, ppmY(r.classicRmsPpm), rangeColour(r.which.range));
        appendSquare(svg, x, ppmY(r.fittedRmsPpm), rangeColour(r.which.range));
        // A case run without joint gates has no such error to show, so it gets no diamond.
        if (r.joint.readings > 0) appendDiamond(svg, x, ppmY(r.joint.rmsPpm), rangeColour(r.which.range));
    }
}

// A range caption with its padding and doubled blanks taken out.
std::string rangeName(int range)
{
    std::string name;
    // Keeps a blank only after a character that is not one: leading blanks go, and a run of them
    // shrinks to one. At most one is then left at the end, which is taken off below. "  100 kHz -
    // 80 MHz " becomes "100 kHz - 80 MHz".
    for (const char* p = platform::rangeCaptions[static_cast<std::size_t>(range)]; *p != '\0'; ++p)
        if (*p != ' ' || (!name.empty() && name.back() != ' ')) name += *p;
    if (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

void appendLegend(std::string& svg)
{
    // `y` is the baseline of the line being written; each block moves it on, so a line added to a
    // block pushes down what follows.
    double y = PLOT_TOP + 10;
    for (const char* line : LEGEND_MARKERS) {
        svg += svgLabel(LEGEND_LEFT, y, "start", line);
        y += 18;
    }
    // Takes back the step after the last marker line, so that the next gap counts from that line's
    // baseline: 70, 88, 106, then 128 for the first range.
    y -= 18;
    for (int range = 0; range < counter::RANGE_COUNT; ++range) {
        y += 22;
        appendDot(svg, LEGEND_LEFT + 8, y - 5, RANGE_COLOURS[static_cast<std::size_t>(range)]);
        svg += svgLabel(LEGEND_LEFT + 20, y, "start", rangeName(range));
    }
    y += 34;
    // The sample stroke lies 5 pixels above the baseline, like the dots, to sit at half the height
    // of the letters.
    svg += "<line x1=\"" + n(LEGEND_LEFT) + "\" y1=\"" + n(y - 5) + "\" x2=\"" + n(LEGEND_LEFT + 16) + "\" y2=\"" +
           n(y - 5) + "\" stroke=\"" + BOUND_COLOUR + "\" stroke-width=\"2\"/>\n";
    svg += svgLabel(LEGEND_LEFT + 20, y, "start", "classic bound, worst per gate");
    y += 16;
    for (const char* line : LEGEND_NOTES) {
        y += 18;
        // An empty note draws nothing but has already moved `y`, which leaves a blank line.
        if (*line != '\0') svg += svgLabel(LEGEND_LEFT, y, "start", line);
    }
}

}  // namespace

std::string renderAccuracyChart(const std::vector<bench::AccuracyResult>& results)
{
    std::string svg = svgStart(WIDTH, HEIGHT);
    char title[96];
    std::snprintf(title, sizeof title, "lptfreq accuracy on the simulated PC (clock %.0f ppm fast, io jitter %.0f ns)",
                  bench::SWEEP_CLOCK_PPM, bench::SWEEP_IO_JITTER_NS);
    svg += "<text x=\"" + n(WIDTH / 2.0) + "\" y=\"32\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\">" +
           escapeXml(title) + "</text>\n";
    appendAxes(svg);
    appendBound(svg, results);
    appendReadings(svg, results);
    appendLegend(svg);
    svg += "</svg>\n";
    return svg;
}

}  // namespace bench
