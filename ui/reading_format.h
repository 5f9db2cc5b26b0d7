// The reading as the measurement screen shows it: in hertz with fewer
// decimals as it grows, in megahertz from 1 MHz up.
#pragma once

#include <cstddef>

namespace ui {

// Formats the (non-negative) reading f into `out` by its size band.
void formatReading(float f, char* out, std::size_t size);

}  // namespace ui
