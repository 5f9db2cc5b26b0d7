// The measurement screen: calibrates and measures continuously, showing each
// reading in the title line, until cursor left or Escape.
#pragma once

namespace ui {

void runMeasurement();

}  // namespace ui
