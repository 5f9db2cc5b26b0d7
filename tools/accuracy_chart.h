// The accuracy sweep as an SVG chart: the error of every reading after
// calibration against its gate time, the method's bound and the errors
// without calibration, on log scales.
#pragma once

#include <string>
#include <vector>

#include "bench/accuracy_sweep.h"

namespace tools {

// The same rows give the same text, byte for byte.
std::string renderAccuracyChart(const std::vector<bench::AccuracyRow>& rows);

}  // namespace tools
