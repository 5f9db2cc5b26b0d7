// The measurement screen: calibrates and measures continuously, showing each
// reading in the title line, until cursor left or Escape.
#pragma once

namespace ui {

void runMeasurement();

// Measures the selected range (after a calibration) and returns the value
// the screen shows: the chosen reading plus the offset, its magnitude. The
// stream mode writes the same value.
float measureShownValue();

}  // namespace ui
