// Calibration of the PC's timer clock against the reference oscillator.
#pragma once

#include "state/measurement_record.h"

namespace measure {

struct Calibration {
    float correction = 1.0f;     // expected / measured classic reading of the reference
    double fitCorrection = 1.0;  // the same from its fitted reading, for fitted readings
};

// The corrections from a measurement of the reference taken with the clock
// as exact (both corrections 1); each stays 1 where its reading is 0.
Calibration calibrationFrom(const counter::MeasurementRecord& reference, double expectedReferenceHz);

// The screens' entry point: measures the reference input with the clock
// taken as exact and sets state.correction and state.fitCorrection from it.
void calibrateReference();

}  // namespace measure
