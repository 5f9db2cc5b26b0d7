// The pass just measured, as the counter's state holds it: its verdict, and
// the reading the log, the metrics file and the stream write of it. The
// measurement screen and the stream mode gather it here; the reading log
// gets it as plain values.
#pragma once

#include <cstdint>

#include "log/reading_log.h"

namespace ui {

// The verdict (measure::PassFlag bits) on the pass just measured, whose
// reading shows as `shownHz`: from the range's and the reference's last
// measurements, and whether the calibration and the last measurement ran
// in the real-time section.
unsigned lastPassFlags(double shownHz, bool calibrationProtected);

// The pass just shown, from the state, the run's label and the last
// measurements.
readinglog::PassReading passReading(std::uint32_t pass, double shownHz, bool calibrationProtected);

// Appends the line of the pass just shown to the reading log and updates
// the metrics file; gathers nothing while both are off.
void logPass(std::uint32_t pass, double shownHz, bool calibrationProtected);

}  // namespace ui
