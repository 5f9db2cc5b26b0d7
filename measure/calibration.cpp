/*
 * Measures a reference of known frequency and turns expected over measured into two factors, one
 * for the classic reading and one for the fitted. One function carries them in its own copy of the
 * setup straight into the signal's measurement; the other leaves them in the shared counter state.
 */
#include "measure/calibration.h"

#include "measure/measurement.h"
#include "state/counter_state.h"

namespace measure {

Calibration calibrationFrom(const counter::MeasurementRecord& reference, double expectedReferenceHz)
{
    Calibration calibration;
    const auto measured = static_cast<float>(reference.classicHz);
    // A reading of zero would divide by zero, so the factor then keeps its initial value.
    // Expecting 1000 and measuring 999 gives about 1.001.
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
    // The reference is measured with neutral factors, so an earlier correction cannot enter the
    // new ratio.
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

void calibrateReference()
{
    counter::CounterState& state = counter::state;
    state.correction = 1.0f;
    state.fitCorrection = 1.0;
    measureFrequency(INPUT_REFERENCE);
    const Calibration calibration = calibrationFrom(state.measurements[INPUT_REFERENCE], state.expectedReferenceHz);
    state.correction = calibration.correction;
    state.fitCorrection = calibration.fitCorrection;
}

}  // namespace measure
