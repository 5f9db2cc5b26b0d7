/*
 * Runs measurements on the bus with settings taken from counter::state and stores the results back
 * there. The classic reading takes two calls in order: calibrateReference sets the corrections,
 * then measureFrequency passes them on with the chosen input. measureJointly gets signal,
 * reference and corrections from one gate instead.
 */
#include "ui/counter_measurements.h"

#include "measure/calibration.h"
#include "measure/fastest_input.h"
#include "measure/joint_gate.h"
#include "measure/reference_combination.h"
#include "platform/bus.h"
#include "platform/signals/noted_ending_signal.h"
#include "state/counter_state.h"

namespace ui {

using counter::state;

float measureFrequency(measure::InputKind kind)
{
    const measure::MeasurementSetup setup{.statusPort = state.statusPort,
                                          .input = kind,
                                          .gateSeconds = state.gateSeconds,
                                          .correction = state.correction,
                                          .fitCorrection = state.fitCorrection,
                                          .stopRequested = platform::endingSignalNoted};
    // A reference into the state, so the assignment below replaces this input's last record, which
    // lastPassFlags and passReading read afterwards.
    counter::MeasurementRecord& record = state.measurements[kind];
    record = measure::measureInput(platform::bus(), setup);
    return static_cast<float>(record.classicHz);
}

void calibrateReference()
{
    // Both corrections must be 1 before the call below, since measureFrequency hands them to the
    // measurement; otherwise the new calibration would build on a reading taken with the old ones.
    state.correction = 1.0f;
    state.fitCorrection = 1.0;
    measureFrequency(measure::INPUT_REFERENCE);
    const measure::Calibration calibration =
        measure::calibrationFrom(state.measurements[measure::INPUT_REFERENCE], state.expectedReferenceHz);
    state.correction = calibration.correction;
    state.fitCorrection = calibration.fitCorrection;
}

void measureJointly(measure::InputKind kind)
{
    const measure::JointSetup setup{.statusPort = state.statusPort,
                                    .range = kind,
                                    .input = kind,
                                    .gateSeconds = state.gateSeconds,
                                    .expectedReferenceHz = state.expectedReferenceHz,
                                    .stopRequested = platform::endingSignalNoted};
    // runMeasurement empties referenceHistory when a run starts, so gates of an earlier run do not
    // enter this combination.
    const measure::JointGate gate = measure::withCombinedReference(
        state.referenceHistory, measure::measureFastestInput(platform::bus(), setup, state.measurements[kind]),
        state.expectedReferenceHz);
    state.measurements[kind] = gate.signal;
    state.measurements[measure::INPUT_REFERENCE] = gate.reference;
    state.correction = gate.calibration.correction;
    state.fitCorrection = gate.calibration.fitCorrection;
}

}  // namespace ui
