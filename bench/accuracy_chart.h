// The accuracy Monte Carlo as an SVG chart: the rms error of the readings
// (classic, fitted after a calibration, and fit mode's one-gate reading) of
// every case against its gate time, with the classic reading's worst-case
// bound, on log scales.
#pragma once

#include <string>
#include <vector>

#include "bench/accuracy_sweep.h"

namespace bench {

// The same results give the same text, byte for byte.
std::string renderAccuracyChart(const std::vector<bench::AccuracyResult>& results);

}  // namespace bench
