/*
 * Turns the run and the view's state into text and glyphs from the top row down. drawFollowView
 * works out the figures, the reference for offsets, the time per pass and the Allan points once
 * and hands them to the drawing functions, so that the rows and the chart agree. Rows 0 to 6 have
 * fixed uses, and the Allan rows and the chart share the height below. Order matters where parts
 * overlap: the keys go over the chart, and the status line comes last.
 */
#include "stats/follow_view.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/numbers/parts_per_million.h"
#include "stats/follow_chart.h"

namespace stats {

namespace {

using platform::CellGrid;
using platform::CellStyle;

using platform::PPM;
constexpr int LABEL_COLUMN = 8;         // where the figures begin after their row's label
// Tau padded to 7 characters and three figures such as 1.2e-07, with their blanks, comma and
// brackets, take 34 columns, which leaves two blank before the next entry.
constexpr int ALLAN_ENTRY_COLUMNS = 36;  // one point of the Allan deviation's rows
constexpr int ALLAN_ROWS_AT_24 = 2;
constexpr int CHART_FOOT_ROWS = 3;      // the time axis, its labels, the status line

// printf-style text in a bounded buffer.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...)
{
    // Longer text is cut to 255 characters and the terminator; the return copies it into a string
    // before the buffer goes.
    char text[256];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

const char* plusMinus(bool utf8) { return utf8 ? "±" : "+/-"; }

// The row's label and its figures.
void putRow(CellGrid& grid, int row, const char* label, const std::string& text)
{
    grid.put(row, 0, label, CellStyle::Heading);
    grid.put(row, LABEL_COLUMN, text, CellStyle::Value);
}

// What offsets are of: the nominal frequency, or the run's mean.
std::optional<double> reference(const FollowViewState& view, const RunningFigures& figures)
{
    if (view.nominalHz) return view.nominalHz;
    // A mean of zero is refused because ppm figures are divided by the reference; without one they
    // are left out.
    if (figures.count != 0 && figures.meanHz != 0.0) return figures.meanHz;
    return std::nullopt;
}

std::string referenceName(const FollowViewState& view)
{
    return view.nominalHz ? format("of %.9g Hz", *view.nominalHz) : std::string("of the mean");
}

void drawHeading(const FollowRun& run, const FollowViewState& view, CellGrid& grid)
{
    std::string heading = "lptfreq-stats --follow " + view.source;
    if (run.latest && !run.latest->run.empty()) {
        const std::string program = "program run " + run.latest->run;
        // Right-aligned: on 80 columns a program text of 20 characters starts at column 60, and
        // the heading is cut to 58 characters.
        const int programAt = grid.columns() - static_cast<int>(program.size());
        grid.put(0, std::max(0, programAt), program, CellStyle::Dim);
        // A long name gives way to the program run, with a blank between.
        heading = heading.substr(0, static_cast<std::size_t>(std::max(0, programAt - 2)));
    }
    grid.put(0, 0, heading, CellStyle::Heading);
}

void drawLatest(const FollowRun& run, const FollowViewState& view, const std::optional<double>& ref, CellGrid& grid)
{
    if (!run.latest) {
        putRow(grid, 1, "latest", view.ended ? "no pass in the log" : "waiting for the first pass");
        return;
    }
    const LogEntry& entry = *run.latest;
    std::string text = format("pass %u  %.4f Hz", entry.pass, entry.shownHz);
    if (entry.uncertaintyHz && *entry.uncertaintyHz > 0.0) text += format(" %s %.4f Hz", plusMinus(view.utf8), *entry.uncertaintyHz);
    // A flagged pass still shows its frequency, but no offset, since its reading is not counted in
    // the run either.
    if (ref && entry.flags.empty()) text += format("  %+.4f ppm %s", platform::ppmFrom(entry.shownHz, *ref), referenceName(view).c_str());
    putRow(grid, 1, "latest", text);
    std::string detail = entry.input.empty() ? "" : "input " + entry.input + "  ";
    detail += format("gate %g s  range %d  ", entry.gateSeconds, entry.rangeIndex);
    grid.put(2, LABEL_COLUMN, detail, CellStyle::Value);
    const int flagsAt = LABEL_COLUMN + static_cast<int>(detail.size());
    // The inner put is evaluated first, and its result is the column where the flag words start.
    grid.put(2, grid.put(2, flagsAt, "flags ", CellStyle::Plain), entry.flags.empty() ? "none" : entry.flags,
             entry.flags.empty() ? CellStyle::Value : CellStyle::Flagged);
}

void drawRun(const FollowRun& run, const RunningFigures& figures, const FollowViewState& view,
             const std::optional<double>& ref, CellGrid& grid)
{
    std::string passes = format("%zu passes, %zu counted, %zu left out", run.passes, run.passes - run.flagged, run.flagged);
    const char* separator = ": ";
    // A pass with two flag words counts once under each, so these counts can add up to more than
    // the passes left out.
    for (const auto& [word, count] : run.flagCounts) {
        passes += format("%s%s %zu", separator, word.c_str(), count);
        separator = ", ";
    }
    putRow(grid, 3, "run", passes);
    if (figures.count == 0) return;
    const char* pm = plusMinus(view.utf8);
    std::string mean = format("%.4f Hz", figures.meanHz);
    if (figures.meanUncertaintyHz) mean += format(" %s %.4f Hz", pm, *figures.meanUncertaintyHz);
    // The offset is shown only against a nominal frequency, as the mean's offset from itself would
    // be zero. reference() returns the nominal frequency whenever it is set, so ref has a value
    // here.
    if (view.nominalHz) mean += format("  %+.4f ppm %s", platform::ppmFrom(figures.meanHz, *ref), referenceName(view).c_str());
    putRow(grid, 4, "mean", mean);
    std::string spread = format("%.4f Hz", figures.deviationHz);
    if (ref) spread += format(" (%.4f ppm)", figures.deviationHz / *ref * PPM);
    spread += format("  min %.4f  max %.4f Hz", figures.minimumHz, figures.maximumHz);
    putRow(grid, 5, "dev", spread);
    if (!figures.trendHzPerHour || !ref) return;
    std::string trend = format("%+.4f", *figures.trendHzPerHour / *ref * PPM);
    if (figures.trendUncertaintyHzPerHour) trend += format(" %s %.4f", pm, *figures.trendUncertaintyHzPerHour / *ref * PPM);
    putRow(grid, 6, "trend", trend + " ppm/h " + referenceName(view));
}

// From 1000 s up, %.3g would print 2048 s as 2.05e+03, so whole seconds are used instead.
std::string tauText(double seconds) { return seconds < 1000 ? format("%.3g s", seconds) : format("%.0f s", seconds); }

// The Allan deviation's points, as many a row as fit; when there are more
// than the rows hold, the first ones and the last (the longest tau).
void drawAllanRows(const std::vector<AllanPoint>& points, std::optional<double> pass, int top, int rows,
                   CellGrid& grid)
{
    grid.put(top, 0, "adev", CellStyle::Heading);
    // Tau is the factor times the seconds per pass, so without a pass time the points cannot be
    // labelled.
    if (!pass || points.empty()) {
        grid.put(top, LABEL_COLUMN, "none yet: two pairs of passes at least", CellStyle::Dim);
        return;
    }
    // 80 columns give (80 - 8) / 36 = 2 entries a row. The floor of 1 keeps the division and
    // remainder below from dividing by zero on a narrow grid.
    const int perRow = std::max(1, (grid.columns() - LABEL_COLUMN) / ALLAN_ENTRY_COLUMNS);
    const std::size_t room = static_cast<std::size_t>(perRow * rows);
    std::vector<AllanPoint> shown(points.begin(), points.begin() + static_cast<long>(std::min(room, points.size())));
    // With room for 4 and points at factors 1 to 64, the rows show 1, 2, 4 and 64.
    if (points.size() > room && room > 0) shown.back() = points.back();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const AllanPoint& p = shown[i];
        const std::string entry = format("%-7s %.1e [%.1e, %.1e]", tauText(static_cast<double>(p.factor) * *pass).c_str(),
                                         p.deviation, p.lowest, p.highest);
        const int row = top + static_cast<int>(i) / perRow;
        grid.put(row, LABEL_COLUMN + static_cast<int>(i) % perRow * ALLAN_ENTRY_COLUMNS, entry, CellStyle::Value);
    }
}

ReadingsChart readingsChart(const FollowRun& run, const FollowViewState& view, double referenceHz,
                            const RunningFigures& figures)
{
    ReadingsChart chart;
    chart.referenceHz = referenceHz;
    if (figures.count != 0) chart.meanHz = figures.meanHz;
    const double last = run.lastSeconds.value_or(0.0);
    if (view.span == ChartSpan::Recent) {
        chart.buckets = run.recent.buckets(last);
        // Until the run is RECENT_SECONDS long the axis starts at 0 and keeps its full width, so
        // the readings grow towards the right; after that the window slides with the latest pass.
        chart.fromSeconds = std::max(0.0, last - RECENT_SECONDS);
        chart.toSeconds = chart.fromSeconds + RECENT_SECONDS;
    } else {
        chart.buckets = run.wholeRun.buckets();
        // A run with only its first pass ends at 0 s; the floor of 1 s keeps the axis from having
        // no width.
        chart.toSeconds = std::max(last, 1.0);
    }
    return chart;
}

std::string chartTitle(const FollowViewState& view)
{
    if (view.kind == ChartKind::Allan) return "Allan deviation against tau, log-log, with its 95 % intervals";
    const std::string span = view.span == ChartSpan::Recent ? "the last 5 minutes" : "the whole run";
    return "readings in ppm " + referenceName(view) + ", " + span;
}

const char* const KEY_LINES[] = {
    "q, Ctrl-C  leave",
    "c          start the statistics anew from the next pass",
    "t          chart: the last 5 minutes or the whole run",
    "a          chart: the readings or the Allan deviation",
    "?          show or hide these keys",
};

// The keys in a framed box over the chart.
void drawKeys(const ChartBox& box, bool utf8, CellGrid& grid)
{
    // The longest key line has 55 characters and starts at column 2 of the box, so it ends before
    // the right edge at column 59. A longer line needs a wider box.
    const int width = 60, height = static_cast<int>(std::size(KEY_LINES)) + 2;
    const int top = box.top + std::max(0, (box.rows - height) / 2);
    const int left = box.left + CHART_LABEL_COLUMNS + std::max(0, (box.columns - CHART_LABEL_COLUMNS - width) / 2);
    const char32_t horizontal = utf8 ? U'─' : U'-', vertical = utf8 ? U'│' : U'|';
    const char32_t corners[4] = {utf8 ? U'┌' : U'+', utf8 ? U'┐' : U'+', utf8 ? U'└' : U'+', utf8 ? U'┘' : U'+'};
    for (int row = 0; row < height; ++row) {
        const bool edge = row == 0 || row == height - 1;
        for (int column = 0; column < width; ++column) {
            const bool side = column == 0 || column == width - 1;
            char32_t glyph = edge ? horizontal : side ? vertical : U' ';
            // Corners are stored top left, top right, bottom left, bottom right: the bottom adds 2
            // and the right side adds 1.
            if (edge && side) glyph = corners[(row == 0 ? 0 : 2) + (column == 0 ? 0 : 1)];
            grid.set(top + row, left + column, glyph, CellStyle::Status);
        }
    }
    for (int i = 0; i < static_cast<int>(std::size(KEY_LINES)); ++i)
        grid.put(top + 1 + i, left + 2, KEY_LINES[i], CellStyle::Status);
}

void drawStatus(const FollowViewState& view, CellGrid& grid)
{
    const int row = grid.rows() - 1;
    // A message takes the whole row, ahead of both the key hints and the notice that the input has
    // ended.
    if (!view.status.empty()) {
        grid.put(row, 0, view.status, CellStyle::Warning);
        return;
    }
    std::string text = "q leave  c anew  t span  a Allan  ? keys";
    if (view.ended) text = "standard input has ended: the view stays until q";
    grid.put(row, 0, text, CellStyle::Status);
}

}  // namespace

void drawFollowView(const FollowRun& run, const FollowViewState& view, CellGrid& grid)
{
    grid.resize(grid.rows(), grid.columns());
    const RunningFigures figures = runningFigures(run.statistics);
    const std::optional<double> ref = reference(view, figures);
    const std::optional<double> pass = passSeconds(run);
    const std::vector<AllanPoint> points = ref ? run.allan.points(*ref) : std::vector<AllanPoint>{};
    drawHeading(run, view, grid);
    drawLatest(run, view, ref, grid);
    drawRun(run, figures, view, ref, grid);
    // One more Allan row for every three rows above the minimum: 24 rows give 2, and 40 give 2 +
    // 16 / 3 = 7.
    const int allanRows = ALLAN_ROWS_AT_24 + std::max(0, grid.rows() - FOLLOW_MIN_ROWS) / 3;
    drawAllanRows(points, pass, 7, allanRows, grid);
    const int titleRow = 7 + allanRows;
    grid.put(titleRow, 0, chartTitle(view), CellStyle::Heading);
    // At 24 rows the title is on row 9 and the chart has 24 - 9 - 1 - 3 = 11 rows, 10 to 20, with
    // rows 21 to 23 left for its foot.
    const ChartBox box{titleRow + 1, 0, grid.rows() - titleRow - 1 - CHART_FOOT_ROWS, grid.columns()};
    if (view.kind == ChartKind::Allan) drawAllanChart(points, pass.value_or(0.0), box, view.utf8, grid);
    else if (ref) drawReadingsChart(readingsChart(run, view, *ref, figures), box, view.utf8, grid);
    if (view.showKeys) drawKeys(box, view.utf8, grid);
    drawStatus(view, grid);
}

}  // namespace stats
