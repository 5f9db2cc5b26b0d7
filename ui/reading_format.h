// The reading as the measurement screen shows it: in hertz with fewer
// decimals as it grows, in megahertz from 1 MHz up.
#pragma once

#include <cstddef>

namespace ui {

// The size bands of the reading, from below: three decimals of hertz, two
// from TWO_DECIMALS_FROM, one from ONE_DECIMAL_FROM, and megahertz from
// MEGAHERTZ_FROM. The fitted reading keeps at least these decimals.
inline constexpr double TWO_DECIMALS_FROM = 10000.0;
inline constexpr double ONE_DECIMAL_FROM = 100000.0;
inline constexpr double MEGAHERTZ_FROM = 1000000.0;

// Formats the (non-negative) reading f into `out` by its size band; a
// reading that overflowed (infinite, or not a number after an overflow)
// shows as "overflow" in the megahertz band, where infinity belongs. At most
// size - 1 characters are written: a size smaller than the text cuts it.
void formatReading(float f, char* out, std::size_t size);

}  // namespace ui
