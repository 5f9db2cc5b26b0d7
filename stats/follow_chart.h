// The live view's chart in a rectangle of a cell grid: the readings against
// time in ppm, auto-scaled, with the mean drawn and flagged passes marked
// on the time axis; or the Allan deviation with its intervals on log-log
// axes. Braille dots in a UTF-8 terminal (2 x 4 dots a cell), plain ASCII
// otherwise. The cost depends on the rectangle and the fixed number of
// buckets, not on the length of the run.
#pragma once

#include <optional>
#include <vector>

#include "platform/screen/cell_grid.h"
#include "stats/allan_deviation.h"
#include "stats/reading_buckets.h"

namespace stats {

struct ChartBox {
    int top = 0;  // the first row of the plot; the time axis is the row below its last
    int left = 0;
    int rows = 0;  // of the plot, without the axes
    int columns = 0;
};

struct ReadingsChart {
    std::vector<TimedBucket> buckets;
    double fromSeconds = 0.0;  // the time axis
    double toSeconds = 0.0;
    double referenceHz = 0.0;  // readings are shown in ppm of it
    std::optional<double> meanHz;
};

// `box` includes the value labels at its left (CHART_LABEL_COLUMNS) and the
// time axis and its labels below its plot rows.
inline constexpr int CHART_LABEL_COLUMNS = 10;

void drawReadingsChart(const ReadingsChart& chart, const ChartBox& box, bool utf8, platform::CellGrid& grid);
void drawAllanChart(const std::vector<AllanPoint>& points, double passSeconds, const ChartBox& box, bool utf8,
                    platform::CellGrid& grid);

}  // namespace stats
