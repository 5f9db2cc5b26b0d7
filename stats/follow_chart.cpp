/*
 * Draws the live view's two charts into a cell grid: readings in ppm against time, and the Allan
 * deviation against averaging time. Both first check that the box has room, draw the frame, find a
 * ValueAxis wide enough for the data, then plot and label. The readings are collected as dots on a
 * DotCanvas and turned into glyphs cell by cell, while the Allan chart sets its cells directly.
 * Nothing is kept between calls, and later writes replace earlier ones in the same cell, so the
 * drawing order matters.
 */
#include "stats/follow_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/numbers/parts_per_million.h"

namespace stats {

namespace {

using platform::CellGrid;
using platform::CellStyle;

using platform::PPM;
// Unicode's braille patterns start here with the empty one, and the low eight bits of a code point
// tell which dots are raised, so a cell's glyph is this base plus its dot bits.
constexpr char32_t BRAILLE_BLANK = 0x2800;
// The braille dot of each place in a cell, by column (0, 1) and row (0..3).
constexpr unsigned BRAILLE_DOTS[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
constexpr double LEAST_PPM_SPAN = 1e-3;  // the value axis of readings that are all equal

// Both tables below fill these fields by position, so a field added or moved here has to be
// matched in each.
struct Glyphs {
    char32_t vertical, horizontal, corner, flagged, point, bar, mean;
};
constexpr Glyphs UTF8_GLYPHS = {U'│', U'─', U'└', U'×', U'●', U'│', U'─'};
constexpr Glyphs ASCII_GLYPHS = {U'|', U'-', U'+', U'x', U'o', U'|', U'-'};

const Glyphs& glyphs(bool utf8) { return utf8 ? UTF8_GLYPHS : ASCII_GLYPHS; }

// Dots on the plot: 2 x 4 a cell in braille, one a cell in ASCII.
class DotCanvas {
public:
    // A plot of 70 x 20 cells gets 140 x 80 dots in braille and 70 x 20 in ASCII.
    DotCanvas(int columns, int rows, bool utf8)
        : utf8_(utf8), cellColumns_(columns), cellRows_(rows), width_(columns * (utf8 ? 2 : 1)),
          height_(rows * (utf8 ? 4 : 1)), dots_(static_cast<std::size_t>(std::max(0, width_ * height_)), false)
    {
    }
    int width() const { return width_; }
    int height() const { return height_; }
    void set(int x, int y)
    {
        // Dots outside the canvas are dropped; without the check on x, one past the right edge
        // would land at the start of the next row.
        if (x >= 0 && x < width_ && y >= 0 && y < height_) dots_[static_cast<std::size_t>(y * width_ + x)] = true;
    }
    bool cellHasDots(int column, int row) const { return glyph(column, row) != 0; }
    // The cell's glyph, or 0 where it has no dot.
    char32_t glyph(int column, int row) const
    {
        if (!utf8_) return dot(column, row) ? U'*' : 0;
        unsigned bits = 0;
        // Dots at the top left and bottom right of a cell give 0x01 | 0x80 = 0x81, hence U+2881.
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 4; ++dy)
                if (dot(2 * column + dx, 4 * row + dy)) bits |= BRAILLE_DOTS[dx][dy];
        return bits != 0 ? BRAILLE_BLANK + bits : 0;
    }
    int cellColumns() const { return cellColumns_; }
    int cellRows() const { return cellRows_; }

private:
    // Has no bounds check of its own: the column and row given to glyph must lie inside the
    // canvas.
    bool dot(int x, int y) const { return dots_[static_cast<std::size_t>(y * width_ + x)]; }

    // Members are initialised in the order declared here, and dots_ is sized from width_ and
    // height_, so it has to stay after them.
    bool utf8_;
    int cellColumns_, cellRows_, width_, height_;
    std::vector<bool> dots_;
};

// A linear axis from `low` to `high` over `steps` + 1 places, the first at the top.
struct ValueAxis {
    double low = 0.0, high = 1.0;
    // Gives the place counted from the top: on an axis from -1 to 1 with 4 steps, 0.5 is a quarter
    // of the way down, place 1. Values beyond the ends go to the first or last place. The two ends
    // must differ, or the division is by zero.
    int place(double value, int steps) const
    {
        const double fraction = (high - value) / (high - low);
        return std::clamp(static_cast<int>(std::lround(fraction * steps)), 0, steps);
    }
};

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Elapsed time as m:ss or h:mm:ss.
std::string elapsed(double seconds)
{
    // Rounded to whole seconds before being split, so that 59.7 s reads 1:00 and not 0:60.
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

// The vertical axis takes the last of the label columns, which leaves one column fewer for the
// label text; the time axis lies one row below the plot.
void drawFrame(const ChartBox& box, bool utf8, CellGrid& grid)
{
    const Glyphs& g = glyphs(utf8);
    const int axisColumn = box.left + CHART_LABEL_COLUMNS - 1;
    for (int row = 0; row < box.rows; ++row) grid.set(box.top + row, axisColumn, g.vertical, CellStyle::Dim);
    grid.set(box.top + box.rows, axisColumn, g.corner, CellStyle::Dim);
    for (int column = 0; column < box.columns - CHART_LABEL_COLUMNS; ++column)
        grid.set(box.top + box.rows, axisColumn + 1 + column, g.horizontal, CellStyle::Dim);
}

// Right-aligns the label against the axis: "mean" starts 5 cells in of the 9. A longer label loses
// its end rather than running over the axis.
void putLabel(CellGrid& grid, int row, int left, const std::string& label)
{
    const int width = CHART_LABEL_COLUMNS - 1;
    const int start = left + std::max(0, width - static_cast<int>(label.size()));
    grid.put(row, start, label.substr(0, static_cast<std::size_t>(width)), CellStyle::Dim);
}

// Decimals that show a difference of a hundredth of `span`.
const char* ppmFormat(double span)
{
    if (span >= 10) return "%+.1f";
    if (span >= 1) return "%+.2f";
    if (span >= 0.1) return "%+.3f";
    if (span >= 0.01) return "%+.4f";
    return "%+.5f";
}

// Spans the extremes of the sound readings and the mean, so that both fit the plot. Buckets
// outside the charted time count here too, though they are not drawn.
ValueAxis readingsAxis(const ReadingsChart& chart)
{
    // Lets the first value replace the starting zeros; otherwise the axis would always reach to 0
    // ppm.
    bool any = false;
    ValueAxis axis{0.0, 0.0};
    const auto take = [&](double ppm) {
        axis.low = any ? std::min(axis.low, ppm) : ppm;
        axis.high = any ? std::max(axis.high, ppm) : ppm;
        any = true;
    };
    const auto ppmOf = [&](double hz) { return platform::ppmFrom(hz, chart.referenceHz); };
    for (const TimedBucket& timed : chart.buckets) {
        if (timed.bucket.sound == 0) continue;
        take(ppmOf(timed.bucket.lowestHz));
        take(ppmOf(timed.bucket.highestHz));
    }
    if (chart.meanHz) take(ppmOf(*chart.meanHz));
    // Widens a flat axis about its middle, so that place has a span to divide by: readings all at
    // 2 ppm get 1.9995 to 2.0005.
    if (axis.high - axis.low < LEAST_PPM_SPAN) {
        const double middle = (axis.high + axis.low) / 2;
        axis = ValueAxis{middle - LEAST_PPM_SPAN / 2, middle + LEAST_PPM_SPAN / 2};
    }
    return axis;
}

}  // namespace

void drawReadingsChart(const ReadingsChart& chart, const ChartBox& box, bool utf8, CellGrid& grid)
{
    const int plotLeft = box.left + CHART_LABEL_COLUMNS;
    const int plotColumns = box.columns - CHART_LABEL_COLUMNS;
    // Written as a negated comparison so that a NaN reference is refused along with zero and
    // negative ones.
    if (box.rows < 2 || plotColumns < 2 || !(chart.referenceHz > 0.0)) return;
    drawFrame(box, utf8, grid);
    DotCanvas canvas(plotColumns, box.rows, utf8);
    const ValueAxis axis = readingsAxis(chart);
    // The floor keeps the division below from dividing by zero when the time axis has no length.
    const double span = std::max(chart.toSeconds - chart.fromSeconds, 1e-9);
    const auto ppmOf = [&](double hz) { return platform::ppmFrom(hz, chart.referenceHz); };
    for (const TimedBucket& timed : chart.buckets) {
        const double fraction = (timed.seconds - chart.fromSeconds) / span;
        if (fraction < 0.0 || fraction > 1.0) continue;
        // A bucket exactly at the end has fraction 1, which would fall one dot past the canvas; it
        // shares the last column.
        const int x = std::min(canvas.width() - 1, static_cast<int>(fraction * canvas.width()));
        // Marked before the test for sound readings, so that a bucket with only flagged passes
        // still shows. The dot column is scaled back to cells: dot 71 of 140 is cell 35 of 70. The
        // mark replaces a piece of the time axis, so the frame must already be drawn.
        if (timed.bucket.flagged != 0)
            grid.set(box.top + box.rows, plotLeft + x * plotColumns / canvas.width(), glyphs(utf8).flagged, CellStyle::Flagged);
        if (timed.bucket.sound == 0) continue;
        // The highest reading has the smaller y, so the loop runs downwards and fills the bucket's
        // whole range.
        const int from = axis.place(ppmOf(timed.bucket.highestHz), canvas.height() - 1);
        const int to = axis.place(ppmOf(timed.bucket.lowestHz), canvas.height() - 1);
        for (int y = from; y <= to; ++y) canvas.set(x, y);
    }
    // Without a mean, -1 matches no row below.
    const int meanRow = chart.meanHz ? axis.place(ppmOf(*chart.meanHz), box.rows - 1) : -1;
    for (int row = 0; row < box.rows; ++row) {
        for (int column = 0; column < plotColumns; ++column) {
            // A cell holds one glyph, so the mean line shows only where no reading has a dot.
            if (const char32_t glyph = canvas.glyph(column, row); glyph != 0)
                grid.set(box.top + row, plotLeft + column, glyph, CellStyle::Value);
            else if (row == meanRow)
                grid.set(box.top + row, plotLeft + column, glyphs(utf8).mean, CellStyle::Mean);
        }
    }
    const char* format = ppmFormat(axis.high - axis.low);
    putLabel(grid, box.top, box.left, formatted(format, axis.high));
    putLabel(grid, box.top + box.rows - 1, box.left, formatted(format, axis.low));
    // Left out on the first and last rows, whose labels give the ends of the axis.
    if (meanRow > 0 && meanRow < box.rows - 1) putLabel(grid, box.top + meanRow, box.left, "mean");
    const int labelRow = box.top + box.rows + 1;
    grid.put(labelRow, plotLeft, elapsed(chart.fromSeconds), CellStyle::Dim);
    const std::string end = elapsed(chart.toSeconds);
    grid.put(labelRow, plotLeft + plotColumns - static_cast<int>(end.size()), end, CellStyle::Dim);
}

void drawAllanChart(const std::vector<AllanPoint>& points, double passSeconds, const ChartBox& box, bool utf8,
                    CellGrid& grid)
{
    const int plotLeft = box.left + CHART_LABEL_COLUMNS;
    const int plotColumns = box.columns - CHART_LABEL_COLUMNS;
    if (box.rows < 2 || plotColumns < 2) return;
    drawFrame(box, utf8, grid);
    const int labelRow = box.top + box.rows + 1;
    // The averaging times are plotted by their logarithm, so the pass length has to be positive.
    if (points.empty() || !(passSeconds > 0.0)) {
        grid.put(box.top + box.rows / 2, plotLeft + 2, "no Allan deviation yet: two pairs of passes at least",
                 CellStyle::Dim);
        return;
    }
    ValueAxis axis{std::log10(points.front().lowest), std::log10(points.front().highest)};
    for (const AllanPoint& point : points) {
        axis.low = std::min(axis.low, std::log10(point.lowest));
        axis.high = std::max(axis.high, std::log10(point.highest));
    }
    // With hardly any spread, half a decade is added at each end.
    if (axis.high - axis.low < 1e-3) axis = ValueAxis{axis.low - 0.5, axis.high + 0.5};
    // Takes the first and last points as the ends of the time axis, so the points must come in
    // rising order of factor.
    const double firstTau = std::log10(static_cast<double>(points.front().factor) * passSeconds);
    const double lastTau = std::log10(static_cast<double>(points.back().factor) * passSeconds);
    // A single point has no span; the floor makes its fraction 0 and puts it in the first column.
    const double tauSpan = std::max(lastTau - firstTau, 1e-9);
    const Glyphs& g = glyphs(utf8);
    for (const AllanPoint& point : points) {
        const double tau = std::log10(static_cast<double>(point.factor) * passSeconds);
        // Keeps one cell free at each side of the plot. With factors 1, 2, 4, 8 and 63 plot
        // columns, factor 2 lies a third of the way along: 20 of 60 steps.
        const int column = plotLeft + 1 +
                           static_cast<int>(std::lround((tau - firstTau) / tauSpan * std::max(0, plotColumns - 3)));
        const int from = axis.place(std::log10(point.highest), box.rows - 1);
        const int to = axis.place(std::log10(point.lowest), box.rows - 1);
        for (int row = from; row <= to; ++row) grid.set(box.top + row, column, g.bar, CellStyle::Dim);
        // Set after the interval's bar, which would otherwise cover the point.
        grid.set(box.top + axis.place(std::log10(point.deviation), box.rows - 1), column, g.point, CellStyle::Value);
    }
    // The axis holds exponents, so its ends are raised back to deviations for the labels.
    putLabel(grid, box.top, box.left, formatted("%.1e", std::pow(10.0, axis.high)));
    putLabel(grid, box.top + box.rows - 1, box.left, formatted("%.1e", std::pow(10.0, axis.low)));
    grid.put(labelRow, plotLeft, formatted("tau %.3g s", std::pow(10.0, firstTau)), CellStyle::Dim);
    const std::string end = formatted("%.3g s", std::pow(10.0, lastTau));
    grid.put(labelRow, plotLeft + plotColumns - static_cast<int>(end.size()), end, CellStyle::Dim);
}

}  // namespace stats
