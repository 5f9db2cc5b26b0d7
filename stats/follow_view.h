// The live view of a reading log as a grid of cells: the latest pass, the
// run so far, its Allan deviation and a chart, with the keys and the last
// problem on the status line. Plain functions of the state, so the layout
// is tested without a terminal. It is laid out for 80 x 24 and gives a
// larger grid's room to the Allan deviation and the chart.
#pragma once

#include <optional>
#include <string>

#include "platform/screen/cell_grid.h"
#include "stats/follow_run.h"

namespace stats {

enum class ChartSpan { Recent, WholeRun };      // the last RECENT_SECONDS, or the run from its start
enum class ChartKind { Readings, Allan };       // the readings against time, or the Allan deviation (log-log)

struct FollowViewState {
    std::string source;               // the log's name, or "standard input"
    std::optional<double> nominalHz;  // what the offsets and fractions are of; the run's mean without it
    bool utf8 = true;                 // braille and box characters; plain ASCII otherwise
    ChartSpan span = ChartSpan::Recent;
    ChartKind kind = ChartKind::Readings;
    bool showKeys = false;            // the keys' box over the chart
    bool ended = false;               // standard input has ended: the view shows the last state
    std::string status;               // the last line skipped or problem met; empty when there is none
};

inline constexpr int FOLLOW_MIN_ROWS = 24;
inline constexpr int FOLLOW_MIN_COLUMNS = 80;

// Fills `grid` (of the terminal's size) from the run and the view's state.
void drawFollowView(const FollowRun& run, const FollowViewState& view, platform::CellGrid& grid);

}  // namespace stats
