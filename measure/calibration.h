// Calibration of the PC's timer clock against the reference oscillator.
#pragma once

#include "measure/measurement.h"
#include "state/measurement_record.h"

namespace measure {

struct Calibration {
    float correction = 1.0f;     // expected / measured classic reading of the reference
    double fitCorrection = 1.0;  // the same from its fitted reading, for fitted readings
};

// The corrections from a measurement of the reference taken with the clock
// as exact (both corrections 1); each stays 1 where its reading is 0.
Calibration calibrationFrom(const counter::MeasurementRecord& reference, double expectedReferenceHz);

// One pass as the measurement screen takes it, measured directly: the
// reference with the clock taken as exact, the calibration from it, then the
// setup's input with those corrections (the setup's own are not used).
struct CalibratedPass {
    counter::MeasurementRecord reference;
    Calibration calibration;
    counter::MeasurementRecord signal;
};
CalibratedPass measureCalibrated(platform::Bus& bus, MeasurementSetup setup, double expectedReferenceHz);

}  // namespace measure
