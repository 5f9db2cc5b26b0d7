/*
 * Times the reference first, then the chosen input with the correction derived from it, so that a
 * clock error common to both cancels out.
 */
#include "measure/calibration.h"

#include "measure/measurement.h"

namespace measure {

Calibration calibrationFrom(const counter::MeasurementRecord& reference, double expectedReferenceHz)
{
    Calibration calibration;
    const auto measured = static_cast<float>(reference.classicHz);
    // Guards the division: a reading of 0 keeps the correction at 1. Expecting 1000 Hz and
    // measuring 1001 gives about 0.999.
    if (measured != 0.0f)
        calibration.correction = static_cast<float>(static_cast<long double>(expectedReferenceHz) / measured);
    if (reference.fittedHz != 0.0) calibration.fitCorrection = expectedReferenceHz / reference.fittedHz;
    return calibration;
}

CalibratedPass measureCalibrated(platform::Bus& bus, MeasurementSetup setup, double expectedReferenceHz)
{
    CalibratedPass pass;
    const InputKind input = setup.input;
    setup.input = INPUT_REFERENCE;
    // Corrections left from the caller would already scale the reference reading and falsify the
    // ratio taken from it.
    setup.correction = 1.0f;
    setup.fitCorrection = 1.0;
    pass.reference = measureInput(bus, setup);
    pass.calibration = calibrationFrom(pass.reference, expectedReferenceHz);
    setup.input = input;
    setup.correction = pass.calibration.correction;
    setup.fitCorrection = pass.calibration.fitCorrection;
    pass.signal = measureInput(bus, setup);
    return pass;
}

}  // namespace measure
