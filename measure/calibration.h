// Calibration of the PC's timer clock against the reference oscillator.
#pragma once

namespace measure {

// Measures the reference input with the clock taken as exact and sets
// state.correction to expected / measured; 1.0 when there is no reference.
// state.fitCorrection is set the same way from the fitted reading.
void calibrateReference();

}  // namespace measure
